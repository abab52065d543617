#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/match/MapLayout.h"
#include "game/match/TeamID.h"

namespace game {

class MatchContext;

// The arena descriptor of a map scene: its spawn points and the per-map settings other
// parts read. It belongs to its scene: `instance` is the newest one and goes with it.
class ArenaScript : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    static inline engine::OneOfAKind<ArenaScript> instance;

    // Scene references, set by the scene builder before Awake. The battle-royale lobby
    // containers, the lobby fence and the loot boxes exist only on maps that host it.
    ObjectRef RespawnPointsContainer, TeamAPointsContainer, TeamBPointsContainer;
    ObjectRef BattleRoyalePvPLobbyPointsContainer, BattleRoyaleTeamALobbyPointsContainer,
        BattleRoyaleTeamBLobbyPointsContainer;
    ObjectRef BonusPointsContainer;
    ObjectRef BRLobbyBorder, LootBoxContainer;
    ObjectRef HiddenPoint;

    // The containers' children in child order, taken in Awake.
    std::vector<ObjectRef> RespawnPoints, TeamARespawnPoints, TeamBRespawnPoints;
    std::vector<ObjectRef> BattleRoyalePvPLobbyPoints, BattleRoyaleTeamALobbyPoints,
        BattleRoyaleTeamBLobbyPoints;
    std::vector<ObjectRef> ZombieSpawnPoints;  // set by the scene builder

    float HUD_RaycastDist = 500;
    int maxInvObjectsCount = 100;  // 0: no sandbox inventory on this map
    int maxVehiclesCount = 10;
    bool isNavMeshArena = false;                    // bots can walk it
    std::vector<std::string> allowedInvCategories;  // empty: every category
    float respPointRadius = 0.5f;                   // size of the editor's spawn markers
    MapEnvironment environment;
    MapBounds bounds;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Each pick starts from a uniformly random point and takes the free point nearest to it:
    // one with no living character (our own aside) within kSpawnClearance; only when every
    // point is taken, the random one. Null when there are none.
    static constexpr float kSpawnClearance = 1.5f;  // metres
    engine::Transform* GetRandomRespawnPoint();
    engine::Transform* GetRespawnPoint(TeamID team);  // the team's own points; general for others
    engine::Transform* GetBattleRoyalePvPLobbyPoint();
    engine::Transform* GetBattleRoyaleTeamsLobbyPoint(TeamID team);  // team A's, else team B's
    // The general point at `index`, so every player starts somewhere else; random outside.
    engine::Transform* GetBattleRoyalePvPPointAtIndex(int index);
    engine::Transform* GetHiddenRespawnPoint();
    // Where our character goes when a period starts again and everybody moves at once: a
    // point of its team's list (the general one for other teams) picked by its rank among
    // the registered characters of that list, from a start every client draws alike for
    // the period, so no two characters get the same point while there are enough.
    engine::Transform* GetRestartPoint(TeamID team);
    bool IsCategoryAllowed(std::string_view category) const;

    // Sandbox objects that fall off the map land in this trigger and are destroyed.
    static constexpr const char* kFloorTriggerTemplate = "FloorTrigger";

private:
    engine::Transform* RandomOf(const std::vector<ObjectRef>& points);
    const std::vector<ObjectRef>& PointsOf(TeamID team) const;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
