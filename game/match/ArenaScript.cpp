/*
 * Holds the arena's spawn points and chooses where a player is placed. Awake reads the points once
 * from the children of the container objects, and the getters then choose from those lists.
 * Respawns and lobby places go through RandomOf, which keeps away from living characters, while
 * GetRestartPoint gives each client its own point by a calculation they share, with no messages
 * between them. Callers have to expect null, which comes back when a list is empty.
 */
#include "game/match/ArenaScript.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/match/MatchPlayer.h"

#include <glm/geometric.hpp>

namespace game {

namespace {

using ObjectRef = ArenaScript::ObjectRef;

// Keeps the order of the children, which matters to the getters that pick by index. A missing
// container gives an empty list.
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
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    // Children added to a container after this are not seen.
    RespawnPoints = ChildrenOf(RespawnPointsContainer);
    TeamARespawnPoints = ChildrenOf(TeamAPointsContainer);
    TeamBRespawnPoints = ChildrenOf(TeamBPointsContainer);
    BattleRoyalePvPLobbyPoints = ChildrenOf(BattleRoyalePvPLobbyPointsContainer);
    BattleRoyaleTeamALobbyPoints = ChildrenOf(BattleRoyaleTeamALobbyPointsContainer);
    BattleRoyaleTeamBLobbyPoints = ChildrenOf(BattleRoyaleTeamBLobbyPointsContainer);

    // The lobby fence and the loot boxes only take part in battle royale.
    const bool battleRoyale = IsBattleRoyale(CurrentGameMode.in(app()));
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

// Picks a point at random, then returns the free point nearest to it. If the pick itself is free
// it wins, being at distance 0; if someone stands there, the player still lands close by.
engine::Transform* ArenaScript::RandomOf(const std::vector<ObjectRef>& points) {
    if (points.empty()) return nullptr;
    // The result is used directly as an index, so this relies on Range leaving out its upper
    // bound.
    engine::Transform* random = TransformOf(points[size_t(app().random().Range(0, int(points.size())))]);
    if (!random) return nullptr;
    // Where living characters stand, ours aside (it is the one being placed).
    std::vector<glm::vec3> standing;
    // Without a controller nobody is counted as standing, and the random pick is returned as it
    // is.
    if (GameController* gc = match_->controller())
        for (const engine::Ref<MatchPlayer>& ref : gc->OtherPlayers)
            if (MatchPlayer* c = ref.get(); c && c != gc->OurPlayer.get() && c->IsAlive())
                standing.push_back(c->transform().position());
    auto isFree = [&](const engine::Transform& p) {
        return std::none_of(standing.begin(), standing.end(), [&](const glm::vec3& at) {
            return glm::distance(at, p.position()) < kSpawnClearance;
        });
    };
    engine::Transform* best = nullptr;
    float bestDistance = 0;
    for (const ObjectRef& point : points) {
        engine::Transform* p = TransformOf(point);
        if (!p || !isFree(*p)) continue;
        const float d = glm::distance(p->position(), random->position());
        // The strict comparison keeps the earlier point in the list when two are equally near.
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best ? best : random;  // all taken: any point
}

const std::vector<ObjectRef>& ArenaScript::PointsOf(TeamID team) const {
    if (team == TeamID::TeamB) return TeamBRespawnPoints;
    if (team == TeamID::TeamA) return TeamARespawnPoints;
    return RespawnPoints;
}

// Spreads the players over the points at the start of a period: each client sorts the same view
// ids, finds its own rank, and counts that many points on from a shared start. Clients must agree
// on the players, the period and the order of the points for the places to differ. With more
// players than points the count wraps round and places are shared.
engine::Transform* ArenaScript::GetRestartPoint(TeamID team) {
    const std::vector<ObjectRef>& points = PointsOf(team);
    GameController* gc = match_->controller();
    if (points.empty() || !gc || !gc->OurPlayer) return RandomOf(points);
    const bool teamList = team == TeamID::TeamA || team == TeamID::TeamB;
    std::vector<int32_t> ids;
    // In a team list only team mates are ranked, as the other team has points of its own; on the
    // common list everyone is.
    for (const engine::Ref<MatchPlayer>& ref : gc->OtherPlayers)
        if (MatchPlayer* c = ref.get(); c && (!teamList || c->team == team)) ids.push_back(c->viewId());
    std::sort(ids.begin(), ids.end());
    const auto rank = std::find(ids.begin(), ids.end(), gc->OurPlayer->viewId()) - ids.begin();
    // A rank equal to the size means our player was not found among the ids, so there is no place
    // to work out.
    if (size_t(rank) >= ids.size()) return RandomOf(points);
    // The period's own start: the same on every client, another one each period.
    const uint32_t period = uint32_t(std::max(gc->matchIndex, 0));
    // Unsigned arithmetic wraps the same way on every client. With 8 points, periods 0, 1 and 2
    // start at 0, 3 and 6, so the player of rank 2 gets points 2, 5 and, wrapping round, 0.
    const size_t start = size_t((period * 2654435761u) >> 7) % points.size();
    return TransformOf(points[(start + size_t(rank)) % points.size()]);
}

engine::Transform* ArenaScript::GetRandomRespawnPoint() { return RandomOf(RespawnPoints); }

engine::Transform* ArenaScript::GetRespawnPoint(TeamID team) { return RandomOf(PointsOf(team)); }

engine::Transform* ArenaScript::GetBattleRoyalePvPLobbyPoint() {
    return RandomOf(BattleRoyalePvPLobbyPoints);
}

engine::Transform* ArenaScript::GetBattleRoyaleTeamsLobbyPoint(TeamID team) {
    // Any team other than TeamA is sent to the TeamB lobby, unlike PointsOf, which has a common
    // list for the rest.
    return RandomOf(team == TeamID::TeamA ? BattleRoyaleTeamALobbyPoints
                                          : BattleRoyaleTeamBLobbyPoints);
}

engine::Transform* ArenaScript::GetBattleRoyalePvPPointAtIndex(int index) {
    if (index >= 0 && size_t(index) < RespawnPoints.size())
        return TransformOf(RespawnPoints[size_t(index)]);
    // An index outside the list, negative ones included, falls back to a random point.
    return GetRandomRespawnPoint();
}

engine::Transform* ArenaScript::GetHiddenRespawnPoint() { return TransformOf(HiddenPoint); }

bool ArenaScript::IsCategoryAllowed(std::string_view category) const {
    // An empty list means no restriction, not that nothing is allowed.
    return allowedInvCategories.empty() ||
           std::find(allowedInvCategories.begin(), allowedInvCategories.end(), category) !=
               allowedInvCategories.end();
}

}  // namespace game
