/*
 * Answers every question about a match by a fresh lookup in one App's slots and systems, so the
 * App pointer is all a context stores.
 */
#include "game/match/MatchContext.h"

#include "engine/core/App.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/match/MultiplayerController.h"
#include "net/client/NetSession.h"

namespace game {

engine::AppLocal<MatchContext> MatchContext::slot_;

MatchContext& MatchContext::Of(engine::App& app) {
    MatchContext& context = slot_.in(app);
    // Set on each call because a new slot starts with a null app_, which the getters dereference
    // unchecked; a context therefore has to be obtained through Of.
    context.app_ = &app;
    return context;
}

GameController* MatchContext::controller() const { return GameController::instance.in(*app_); }
MultiplayerController* MatchContext::session() const { return MultiplayerController::instance.in(*app_); }
ArenaScript* MatchContext::arena() const { return ArenaScript::instance.in(*app_); }
net::NetSession* MatchContext::network() const { return app_->GetSystem<net::NetSession>(); }
GameMode MatchContext::mode() const { return CurrentGameMode.in(*app_); }

}  // namespace game
