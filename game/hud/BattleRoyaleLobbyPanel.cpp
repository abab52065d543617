/*
 * Mirrors the battle-royale lobby into a small window. Build makes the window once, hidden, and
 * Update then polls the lobby every frame, showing or hiding the window and copying in the
 * countdown, the waiting line and the names. Awake has to run before Build, because the menu
 * button's handler copies match_.
 */
#include "game/hud/BattleRoyaleLobbyPanel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "game/hud/TeamPlayerRowFinal.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/modes/BattleRoyale.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

void BattleRoyaleLobbyPanel::Awake() { match_ = &MatchContext::Of(app()); }

void BattleRoyaleLobbyPanel::Build(engine::Panel& parent) {
    // At the left under the chat button, clear of the score panel and the weapons: the lobby
    // stays playable and our character in sight.
    engine::Panel* w = MenuWidgets::AddWindow(parent, "br_lobby", UILayout::At({0, 0.5f}, {20, 10}, {250, 330}));
    w->color.a = 0.72f;
    w->SetVisible(false);
    window_ = w;
    MenuWidgets::Localize(gameObject(),
                          *MenuWidgets::AddLabel(*w, "br_lobby_title", "The fight starts in",
                                                 UILayout::At({0.5f, 0}, {0, 10}, {230, 28}), 20),
                          "br_lobby_starts_in");
    auto* count = MenuWidgets::AddLabel(*w, "br_countdown", "30.0", UILayout::At({0.5f, 0}, {0, 40}, {180, 50}), 42);
    count->verbatim = true;
    count->color = {1, 0.85f, 0.35f, 1};
    countDownText_ = count;
    auto* list = w->Add<engine::ScrollList>("br_lobby_players");
    list->layout = UILayout::At({0.5f, 0}, {0, 98}, {220, 132});
    list->rowHeight = 26;
    list->spacing = 2;
    playersListContainer_ = list;
    auto* waiting = MenuWidgets::AddLabel(*w, "br_not_enough", "Waiting for more players",
                                          UILayout::At({0.5f, 1}, {0, -70}, {230, 28}), 18);
    MenuWidgets::Localize(gameObject(), *waiting, "br_not_enough_players");
    waiting->color = {1, 0.6f, 0.5f, 1};
    waiting->mayOverlap = true;  // it pulses past its box
    notEnoughPlayersText_ = waiting;
    auto* back = MenuWidgets::AddButton(*w, "br_lobby_menu", "Menu", UILayout::At({0.5f, 1}, {0, -12}, {160, 48}));
    MenuWidgets::Localize(gameObject(), back->label(), "menu");
    back->onClick += [match = match_] {
        // The controller is looked up at the click, not at Build, so the button does nothing while
        // there is none.
        if (GameController* gc = match->controller()) gc->GoToMainMenu();
    };
}

void BattleRoyaleLobbyPanel::Update() {
    BattleRoyaleLobby* lobby = BattleRoyaleLobby::instance.get();
    const bool show = lobby && BattleRoyaleLobby::isWaiting();
    engine::Panel* w = window_.get();
    // Until Build has made the window there is nothing to update, and the labels used below don't
    // exist either.
    if (!w) return;
    w->SetVisible(show);
    if (!show) return;
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", lobby->countdown);
    countDownText_->text = text;
    engine::Label* waiting = notEnoughPlayersText_.get();
    waiting->SetVisible(lobby->notEnoughPlayers);
    // It pulses, back and forth without end: 1 → 1.3 → 1 every 1.4 s.
    const double phase = std::fmod(app().time().unscaledTime, 2 * kPulseSeconds) / kPulseSeconds;
    // A triangle wave: phase runs from 0 to 2, and its second half is folded back. At 1.05 s the
    // phase is 1.5, folded to 0.5, so the scale is 1.15. Unscaled time keeps it pulsing at any
    // game speed.
    const float k = 1 + (kPulseScale - 1) * float(phase <= 1 ? phase : 2 - phase);
    waiting->scale = {k, k};
    // Rows are remade only when the names or their order change. Anything needed every frame must
    // go above this return.
    if (lobby->playerNames == names_) return;
    names_ = lobby->playerNames;
    engine::ScrollList* list = playersListContainer_.get();
    list->ClearRows();
    for (const std::string& name : names_) {
        // names_ keeps the names as the lobby gave them, for the comparison above; only the row
        // shows the plain form.
        auto* row = list->AddRow<engine::Label>("br_lobby_player", PlainName(name));
        row->fontSize = 18;
        row->verbatim = true;
    }
}

bool BattleRoyaleLobbyPanel::shown() const { return window_ && window_->visible(); }
// shown() comes first because it proves that the window was built; a hidden panel gives an empty
// text rather than its last countdown.
std::string BattleRoyaleLobbyPanel::countdownText() const { return shown() ? countDownText_->text : ""; }
bool BattleRoyaleLobbyPanel::notEnoughShown() const { return shown() && notEnoughPlayersText_->visible(); }

}  // namespace game
