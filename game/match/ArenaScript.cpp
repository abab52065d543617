#include "game/match/ArenaScript.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "game/match/GameConfigData.h"

namespace game {

namespace {

using ObjectRef = ArenaScript::ObjectRef;

std::vector<ObjectRef> ChildrenOf(const ObjectRef& container) {
    std::vector<ObjectRef> out;
    if (!container) return out;
    for (engine::Transform* child : container->transform().children())
        out.emplace_back(&child->gameObject());
    return out;
}

engine::Transform* TransformOf(const ObjectRef& object) {
    return object ? &object->transform() : nullptr;
}

}  // namespace

void ArenaScript::Awake() {
    instance.Set(this);
    RespawnPoints = ChildrenOf(RespawnPointsContainer);
    TeamARespawnPoints = ChildrenOf(TeamAPointsContainer);
    TeamBRespawnPoints = ChildrenOf(TeamBPointsContainer);
    BattleRoyalePvPLobbyPoints = ChildrenOf(BattleRoyalePvPLobbyPointsContainer);
    BattleRoyaleTeamALobbyPoints = ChildrenOf(BattleRoyaleTeamALobbyPointsContainer);
    BattleRoyaleTeamBLobbyPoints = ChildrenOf(BattleRoyaleTeamBLobbyPointsContainer);

    // The lobby fence and the loot boxes only take part in battle royale.
    const GameMode mode = CurrentGameMode.in(app());
    const bool battleRoyale =
        mode == GameMode::BattleRoyalePvP || mode == GameMode::BattleRoyaleTeams;
    if (BRLobbyBorder) BRLobbyBorder->SetActive(battleRoyale);
    if (LootBoxContainer) LootBoxContainer->SetActive(battleRoyale);
}

void ArenaScript::Start() {
    // The floor trigger's template comes with the sandbox; maps run without it until then.
    engine::Templates& templates = app().templates();
    if (templates.Has(kFloorTriggerTemplate))
        templates.Instantiate(kFloorTriggerTemplate, {0, -90, 0},
                              engine::Transform::QuatFromEuler({-90, 0, 0}));
}

void ArenaScript::OnDestroy() { instance.Release(this); }

engine::Transform* ArenaScript::RandomOf(const std::vector<ObjectRef>& points) {
    if (points.empty()) return nullptr;
    return TransformOf(points[size_t(app().random().Range(0, int(points.size())))]);
}

engine::Transform* ArenaScript::GetRandomRespawnPoint() { return RandomOf(RespawnPoints); }

engine::Transform* ArenaScript::GetRespawnPoint(TeamID team) {
    if (team == TeamID::TeamB) return RandomOf(TeamBRespawnPoints);
    if (team == TeamID::TeamA) return RandomOf(TeamARespawnPoints);
    return RandomOf(RespawnPoints);
}

engine::Transform* ArenaScript::GetBattleRoyalePvPLobbyPoint() {
    return RandomOf(BattleRoyalePvPLobbyPoints);
}

engine::Transform* ArenaScript::GetBattleRoyaleTeamsLobbyPoint(TeamID team) {
    return RandomOf(team == TeamID::TeamA ? BattleRoyaleTeamALobbyPoints
                                          : BattleRoyaleTeamBLobbyPoints);
}

engine::Transform* ArenaScript::GetBattleRoyalePvPPointAtIndex(int index) {
    if (index >= 0 && size_t(index) < RespawnPoints.size())
        return TransformOf(RespawnPoints[size_t(index)]);
    return GetRandomRespawnPoint();
}

engine::Transform* ArenaScript::GetHiddenRespawnPoint() { return TransformOf(HiddenPoint); }

bool ArenaScript::IsCategoryAllowed(std::string_view category) const {
    return allowedInvCategories.empty() ||
           std::find(allowedInvCategories.begin(), allowedInvCategories.end(), category) !=
               allowedInvCategories.end();
}

}  // namespace game
