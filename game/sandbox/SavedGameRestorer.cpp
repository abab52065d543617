/*
 * Re-creates the objects of a pending saved game in the running match, once. Update polls until
 * the network room, the match controller and the local player are there, then takes the game from
 * GameSavingManager and spawns its items through the network session. The game is used up at that
 * point, whatever the outcome.
 */
#include "game/sandbox/SavedGameRestorer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/economy/InvItemsPrefabDatabase.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/sandbox/GameSavingManager.h"
#include "net/client/NetSession.h"

namespace game {

namespace {

// Without an inventory database no name counts as placeable, so every item would be skipped.
bool Placeable(const std::string& name) {
    InvItemsPrefabDatabase* db = InvItemsPrefabDatabase::instance.get();
    if (!db) return false;
    for (const InventoryCategoryData& c : db->InventoryCategories)
        for (const InvItemPrefabData& item : c.items)
            if (item.prefabName == name) return true;
    return false;
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void SavedGameRestorer::Awake() { match_ = &MatchContext::Of(app()); }

void SavedGameRestorer::Update() {
    std::optional<SavedGameInfo>& pending = *GameSavingManager::pendingGame;
    if (!pending || restoredCount >= 0) return;
    net::NetSession* s = net::NetSession::Get();
    GameController* gc = match_->controller();
    // Returning here leaves the pending game in place, so the next Update tries again.
    if (!s || !s->inRoom() || !gc || !gc->OurPlayer) return;
    const SavedGameInfo game = std::move(*pending);
    pending.reset();
    // Set before the room test below, so a game that belongs to another room also ends the
    // polling.
    restoredCount = 0;
    // Only the room made for this saved game, by its master.
    if (s->room().name != game.gameTitle || !s->isMasterClient()) return;
    ArenaScript* arena = match_->arena();
    // Without an arena the limit is 0 and the loop stops at its first item.
    const int limit = arena ? arena->maxInvObjectsCount : 0;
    int skipped = 0;
    for (const SavedItem& item : game.items) {
        if (restoredCount >= limit) break;
        if (!Placeable(item.prefabName) || !app().templates().Has(item.prefabName) || !Finite(item.pos) ||
            !Finite(item.rot)) {
            ++skipped;
            continue;
        }
        // A failed spawn counts neither as placed nor as skipped.
        if (s->Instantiate(item.prefabName, item.pos, engine::Transform::QuatFromEuler(item.rot), {}, true))
            ++restoredCount;
    }
    app().log().Debug(fmt::format("saved game {}: {} objects placed, {} skipped", game.gameTitle, restoredCount, skipped));
}

}  // namespace game
