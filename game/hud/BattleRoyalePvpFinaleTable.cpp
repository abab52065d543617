/*
 * Shows the solo results on two occasions: our own fall, through OnKilled, and the end of the
 * fight, through OnOutcome. Both set isActivated, after which other players' kills redraw the
 * table too. The winner panel's visibility doubles as the sign that the end has come. Refresh
 * rebuilds the rows and the copy of them in results_.
 */
#include "game/hud/BattleRoyalePvpFinaleTable.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "game/character/Characters.h"
#include "game/hud/UIScaleTween.h"
#include "game/match/GameController.h"
#include "game/modes/ModeOutcome.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

void BattleRoyalePvpFinaleTable::Build(engine::Panel& w) {
    auto* panel = w.Add<engine::Panel>("br_winner_panel");
    panel->layout = UILayout::At({0.5f, 0}, {0, 30}, {700, 90});
    winnerPanel_ = panel;
    AddCaption(*panel, "br_winner_caption", "br_winner", "Winner", UILayout::At({0.5f, 0}, {0, 0}, {600, 34}), 24);
    auto* name = MenuWidgets::AddLabel(*panel, "br_winner_name", "", UILayout::At({0.5f, 0}, {0, 36}, {600, 52}), 40);
    name->verbatim = true;
    name->color = {1, 0.85f, 0.35f, 1};
    winnerNameText_ = name;
    matchFinishedText_ = AddCaption(w, "br_match_finished", "br_match_finished", "The fight is over",
                                    UILayout::At({0.5f, 0}, {0, 124}, {600, 36}), 26);
    listContainer_ = AddList(w, "br_pvp_rows", UILayout::At({0.5f, 0}, {0, 200}, {760, 256}), BattleRoyaleHeaders());
    // Only the end of the fight names a winner.
    panel->SetVisible(false);
    matchFinishedText_->SetVisible(false);
}

// Leaves isActivated alone, so a table opened this way does not start following the fight.
void BattleRoyalePvpFinaleTable::ShowTable() {
    Open();
    Refresh();
}

bool BattleRoyalePvpFinaleTable::winnerShown() const { return winnerPanel_ && winnerPanel_->visible(); }
std::string BattleRoyalePvpFinaleTable::winnerName() const { return winnerNameText_ ? winnerNameText_->text : ""; }

void BattleRoyalePvpFinaleTable::OnKilled(MatchPlayer* player) {
    const bool ours = Ours(player);
    // Until we have fallen or the fight is over, other players' deaths don't open the table.
    if (!isActivated && !ours) return;
    if (winnerShown()) {  // the end came first: the table stays as the end made it
        Refresh();
        return;
    }
    Open();
    winnerPanel_->SetVisible(false);
    matchFinishedText_->SetVisible(false);
    Refresh();
    // The growth plays once, on our first fall: hidden for 1.2 s, then from a tenth to full size
    // in 0.3 s. Later kills only redraw the rows.
    if (ours && !isActivated) {
        isActivated = true;
        Grow(0.1f, kFallDelay, kFallGrow);
    }
}

void BattleRoyalePvpFinaleTable::OnOutcome(const ModeOutcome& o) {
    if (!o.finished) return;
    // Read before the flag is set, as it picks the animation below.
    const bool wasActive = isActivated;
    isActivated = true;
    Open();
    winnerPanel_->SetVisible(true);
    matchFinishedText_->SetVisible(true);
    // After our fall the table is already open, so it and the winner panel swell together over 3.3
    // s. Otherwise the table appears after 0.3 s and grows in 0.3 s.
    if (wasActive) {
        winnerPanel_->scale = {0.01f, 0.01f};
        app().tweens().Play(&gameObject(), engine::Sequence().Append(UIScaleTween(*winnerPanel_, 1, kEndGrowAfterFall)).SetUnscaled(true));
        Grow(0.01f, 0, kEndGrowAfterFall);
    } else {
        Grow(0.01f, kEndDelay, kEndGrow);
    }
    Refresh();
    winnerNameText_->text = PlainName(o.winnerName);
    // Taken from the label, so the stored result has the same plain name as the screen.
    results_.winnerName = winnerNameText_->text;
    ShowRewardLine({o.coins, o.exp});
}

void BattleRoyalePvpFinaleTable::Refresh() {
    engine::ScrollList* list = listContainer_.get();
    // With a single list, every character is sent to it.
    FillBattleRoyaleRows(*match_, rows_, {list}, [list](CharacterMotor&) { return list; }, results_.rows);
    results_.type = GameMode::BattleRoyalePvP;
}

}  // namespace game
