/*
 * Common ground of the battle-royale results tables. FollowFight subscribes to the match's events
 * and hands them to the virtual OnKilled, OnOutcome and Refresh, while Grow animates the window's
 * opening. The subscriptions are kept in events_.
 */
#include "game/hud/BattleRoyaleTable.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Panel.h"
#include "game/character/CharacterScoring.h"
#include "game/hud/GameWindow.h"
#include "game/hud/MyKillerWindow.h"
#include "game/hud/UIScaleTween.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/modes/ModeOutcome.h"

namespace game {

void BattleRoyaleTable::FollowFight(GameMode mode) {
    ShowPlayAgain(false);  // a fallen player stays out of the fight
    results_.type = mode;
    // In any other mode the table subscribes to nothing, though its result type is already set.
    if (CurrentGameMode.in(app()) != mode) return;
    events_.Add(*GameController::PlayerKilled, [this](PlayerRef p) { OnKilled(p.get()); });
    auto refresh = [this] {
        // Departures and score changes redraw the table only once it has been activated.
        if (isActivated) Refresh();
    };
    events_.Add(*GameController::PlayerDisconnected, [refresh](PlayerRef) { refresh(); });
    events_.Add(*CharacterScoring::PropsUpdated, [refresh](CharacterMotor*) { refresh(); });
    events_.Add(*ModeOutcomes::Finished, [this, mode](const ModeOutcome& o) {
        if (o.mode == mode) OnOutcome(o);
    });
}

bool BattleRoyaleTable::Ours(const MatchPlayer* player) const {
    GameController* gc = match_->controller();
    // A null player is never ours, even when we have no player either.
    return gc && player && player == gc->OurPlayer.get();
}

void BattleRoyaleTable::Grow(float from, double delay, double seconds) {
    engine::Panel* w = window();
    if (!w) return;
    // An earlier growth must end first, or two tweens would drive the same scale.
    app().tweens().Kill(growth_);
    w->scale = {from, from};
    // A delayed window stays hidden until the callback below shows it; without a delay its
    // visibility is left as it is.
    if (delay > 0) w->SetVisible(false);
    engine::Ref<engine::Panel> shown(w);
    growth_ = app().tweens().Play(&gameObject(), engine::Sequence()
                                                     .AppendCallback([shown] {
                                                         // Checked through a Ref, since the window may be
                                                         // gone when the delay ends.
                                                         if (engine::Panel* p = shown.get()) p->SetVisible(true);
                                                         if (GameWindow* gw = GameWindow::instance.get())
                                                             if (MyKillerWindow* k = gw->killerWindow()) k->Hide();
                                                     })
                                                     .Append(UIScaleTween(*w, 1, seconds))
                                                     .SetDelay(delay)
                                                     .SetUnscaled(true));
}

}  // namespace game
