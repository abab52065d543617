/*
 * Takes down the barriers in front of our own team's base on this client and leaves the other
 * barriers standing. AddBaseEnterTriggers walks the tree under "Map", reads the team from each
 * prefixed name and attaches the component. The barrier then waits for the event that our
 * character was created, or acts in Start if the character already exists. Both ways lead to
 * OnOurPlayerCreated, which compares the barrier's team with the one chosen in the session.
 */
#include "game/sandbox/BaseEnterTrigger.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/match/MultiplayerController.h"

namespace game {

void BaseEnterTrigger::Awake() {
    match_ = &MatchContext::Of(app());
    subscriptions_.Add(*GameController::OurPlayerCreated, [this](const PlayerRef&) { OnOurPlayerCreated(); });
}

void BaseEnterTrigger::Start() {
    for (engine::Collider* c : gameObject().GetComponents<engine::Collider>()) c->SetEnabled(true);
    // Must come before the check below, since activating the object afterwards would bring back a
    // barrier just hidden for our own team.
    gameObject().SetActive(true);
    // Our character may already stand in the match when the barrier comes.
    if (GameController* gc = match_->controller(); gc && gc->OurPlayer) OnOurPlayerCreated();
}

void BaseEnterTrigger::OnOurPlayerCreated() {
    const MultiplayerController* session = match_->session();
    if (session && team != TeamID::None && session->playerSelectedTeamID == team) gameObject().SetActive(false);
}

namespace {

void Collect(engine::Transform& t, std::vector<engine::GameObject*>& out) {
    if (t.gameObject().name().rfind(BaseEnterTrigger::kPrefix, 0) == 0) out.push_back(&t.gameObject());
    for (engine::Transform* child : t.children()) Collect(*child, out);
}

}  // namespace

int AddBaseEnterTriggers(engine::App& app) {
    engine::App::Scope scope(app);
    engine::GameObject* map = app.world().Find("Map");
    if (!map) return 0;
    std::vector<engine::GameObject*> found;
    Collect(map->transform(), found);
    int placed = 0;
    for (engine::GameObject* o : found) {
        // The rest of the name must match exactly: "BaseEnterTrigger_TeamA" leaves "TeamA", while
        // "BaseEnterTrigger_TeamA2" is logged and skipped.
        const std::string side = o->name().substr(std::string(BaseEnterTrigger::kPrefix).size());
        const TeamID team = side == "TeamA" ? TeamID::TeamA : side == "TeamB" ? TeamID::TeamB : TeamID::None;
        if (team == TeamID::None) {
            app.log().Error(fmt::format("map barrier \"{}\": no such team", o->name()));
            continue;
        }
        // An object that already has the component keeps it and still counts, so a second call
        // returns the same number without doubling barriers.
        if (!o->GetComponent<BaseEnterTrigger>()) o->AddComponent<BaseEnterTrigger>(team);
        ++placed;
    }
    return placed;
}

}  // namespace game
