/*
 * Shows who killed our character and holds back the respawn button until a countdown ends. The
 * kill event opens the window through OnOurDeath, Update runs the countdown, and OnContinue closes
 * it, respawns the character and switches the killer camera off. In battle royale modes there is
 * no countdown and no button to continue. Awake and Build must run first, because the event
 * handlers use the match context and the widgets.
 */
#include "game/hud/MyKillerWindow.h"

#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/cameras/KillerCamera.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/hud/GameWindow.h"
#include "game/hud/ResultsTable.h"
#include "game/hud/TeamPlayerRowFinal.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

void MyKillerWindow::Awake() {
    instance.Claim(this, false);
    match_ = &MatchContext::Of(app());
}

void MyKillerWindow::Build(engine::Panel& parent) {
    // A strip at the bottom: the killer camera's picture stays in sight above it.
    engine::Panel* w = MenuWidgets::AddWindow(parent, "killer_window", UILayout::At({0.5f, 1}, {0, -30}, {560, 190}));
    myWindow_ = w;
    MenuWidgets::Localize(gameObject(),
                          *MenuWidgets::AddLabel(*w, "killed_by", "You were killed by", UILayout::At({0.5f, 0}, {0, 14}, {500, 34}), 22),
                          "hud_killed_by");
    auto* name = MenuWidgets::AddLabel(*w, "killer_name", "", UILayout::At({0.5f, 0}, {0, 50}, {500, 44}), 32);
    name->verbatim = true;
    name->color = {1, 0.6f, 0.5f, 1};
    killerName_ = name;
    auto* counter = MenuWidgets::AddLabel(*w, "killer_countdown", "3", UILayout::At({1, 1}, {-20, -20}, {100, 64}), 36);
    counter->verbatim = true;
    counterText_ = counter;
    auto* cont = MenuWidgets::AddButton(*w, "respawn", "Continue", UILayout::At({0.5f, 1}, {0, -20}, {240, 64}));
    MenuWidgets::Localize(gameObject(), cont->label(), "continue");
    cont->onClick += [this] { OnContinue(); };
    continueBtn_ = cont;
    auto* back = MenuWidgets::AddButton(*w, "back_to_tables", "Results", UILayout::At({0, 1}, {14, -20}, {130, 64}));
    MenuWidgets::Localize(gameObject(), back->label(), "hud_results");
    back->SetVisible(false);
    // Captures nothing: the game window and its table are looked up at the moment of the click,
    // and the click does nothing if either is absent.
    back->onClick += [] {
        if (GameWindow* gw = GameWindow::instance.get())
            if (ResultsTable* t = gw->TableOf(GameMode::BattleRoyaleTeams)) t->ShowTable();
    };
    backToTables_ = back;
}

void MyKillerWindow::Start() {
    // The event comes for other players' deaths too, so the victim is compared with our own
    // player.
    events_.Add(*GameController::PlayerKilled, [this](PlayerRef p) {
        GameController* gc = match_->controller();
        if (gc && p && p.get() == gc->OurPlayer.get()) OnOurDeath();
    });
    events_.Add(*GameController::MatchFinished, [this] { Hide(); });
    // The killer camera says whom it follows (the killer's killer, someone else when the
    // killer leaves).
    events_.Add(*KillerCamera::TargetChanged, [this](CharacterMotor* c) {
        // Target changes while the window is closed are ignored; OnOurDeath sets the name afresh
        // when it opens.
        if (c && shown()) SetKillerName(c->playerName());
    });
}

void MyKillerWindow::OnOurDeath() {
    if (GameWindow* gw = GameWindow::instance.get()) gw->ShowMainUI(false);
    engine::Panel* w = myWindow_.get();
    if (!w) return;
    w->SetVisible(true);
    CharacterMotor* self = OurCharacter(match_->controller());
    CharacterMotor* killer = self ? self->health().LastKiller.get() : nullptr;
    // A death without a known killer clears the name, so the one from the previous death does not
    // linger.
    SetKillerName(killer ? killer->playerName() : "");
    const GameMode mode = match_->mode();
    backToTables_->SetVisible(mode == GameMode::BattleRoyaleTeams);
    const bool battleRoyale = IsBattleRoyale(mode);
    // The countdown state and the widgets are all set again here, as the window is reused from
    // death to death and the last run left the button enabled and the counter hidden.
    counting_ = !battleRoyale;
    counter_ = battleRoyale ? 0 : kCountdownSeconds;
    continueBtn_->SetVisible(!battleRoyale);
    // The button is visible but dead until Update has counted down to zero.
    continueBtn_->interactable = false;
    counterText_->SetVisible(!battleRoyale);
    counterText_->text = "3";
}

void MyKillerWindow::Update() {
    // Time passes only while the window is visible.
    if (!counting_ || !shown()) return;
    counter_ -= app().time().deltaTime;
    // Ends the countdown once: clearing `counting_` keeps later frames out, and the return leaves
    // the hidden counter's text alone.
    if (counter_ <= 0) {
        counter_ = 0;
        counting_ = false;
        counterText_->SetVisible(false);
        continueBtn_->interactable = true;
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", counter_);
    counterText_->text = text;
}

void MyKillerWindow::SetKillerName(const std::string& name) {
    if (auto* l = killerName_.get()) l->text = PlainName(name);
}

std::string MyKillerWindow::killerName() const { return killerName_ ? killerName_->text : ""; }
bool MyKillerWindow::shown() const { return myWindow_ && myWindow_->visible(); }
bool MyKillerWindow::canContinue() const { return continueBtn_ && continueBtn_->visible() && continueBtn_->interactable; }

// Only makes the window visible, with the name and buttons as they were. A countdown stopped by
// Hide does not resume, as that needs another death.
void MyKillerWindow::ShowAgain() {
    if (auto* w = myWindow_.get()) w->SetVisible(true);
}

void MyKillerWindow::Hide() {
    // Stops the countdown as well, so a finished match does not leave it pending.
    counting_ = false;
    if (auto* w = myWindow_.get()) w->SetVisible(false);
}

void MyKillerWindow::OnContinue() {
    // The window closes and the main HUD returns before the respawn, and the killer camera is
    // switched off last, whether or not a respawn was needed.
    Hide();
    GameWindow* gw = GameWindow::instance.get();
    if (gw) gw->ShowMainUI(true);
    GameController* gc = match_->controller();
    // A character that is already alive again is left alone, so pressing the button cannot respawn
    // it a second time.
    if (CharacterMotor* self = OurCharacter(gc); self && !self->IsAlive()) self->health().Respawn();
    if (KillerCamera* cam = KillerCamera::instance.get()) cam->Disable();
}

}  // namespace game
