/*
 * Shows the score of the running match in a small box near the top of the screen, with a clock in
 * its middle. Build makes one group of labels per kind of score, laid over one another, and Start
 * makes the group of the match's mode visible. After that the numbers are rewritten by match
 * events and by a timed refresh in Update, which also sets the clock. Build has to run before
 * Start, because the score writers use their labels without a null check.
 */
#include "game/hud/FragsWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/character/Characters.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/modes/CaptureFlag.h"
#include "game/modes/PlantBomb.h"

namespace game {

using engine::UILayout;

namespace {

// Two digits for 0 to 60 inclusive, so 7 gives "07". The last entry is needed because FormatClock
// looks up minutes up to 60, as in "60:00".
std::array<std::string, 61> MakeTimeStrings() {
    std::array<std::string, 61> s;
    for (int i = 0; i <= 60; ++i) s[size_t(i)] = (i < 10 ? "0" : "") + std::to_string(i);
    return s;
}

engine::Label* Number(engine::Panel& parent, const char* id, UILayout layout, float size = 30) {
    auto* l = parent.Add<engine::Label>(id, "0");
    l->layout = layout;
    l->fontSize = size;
    l->verbatim = true;
    return l;
}

// A group covers the whole box, so two visible ones would print over each other; it starts hidden
// until ShowPanelOf picks it.
engine::Panel* Group(engine::Panel& parent, const char* id) {
    auto* p = parent.Add<engine::Panel>(id);
    p->layout = UILayout::Fill();
    p->SetVisible(false);
    return p;
}

}  // namespace

// Filled during static initialisation, so a static object in another source file must not call
// FormatClock from its own initialiser.
const std::array<std::string, 61> FragsWidget::TimeStrings = MakeTimeStrings();

std::string FragsWidget::FormatClock(double seconds) {
    // Written as a negated test so that NaN, which fails the >= comparison, is turned away too.
    if (!(seconds >= 0)) return "";
    const long total = long(std::floor(seconds));
    // 125.9 is floored to 125, giving 2 and 5, so "02:05"; 3725 gives 62 and 5, where the minutes
    // skip the table: "62:05".
    const long minutes = total / 60, secs = total % 60;
    const std::string m = minutes <= 60 ? TimeStrings[size_t(minutes)] : std::to_string(minutes);
    return m + ":" + TimeStrings[size_t(secs)];
}

void FragsWidget::Awake() { match_ = &MatchContext::Of(app()); }

void FragsWidget::Build(engine::Panel& parent) {
    auto* box = parent.Add<engine::Panel>("frags_widget");
    box->layout = UILayout::At({0.5f, 0}, {0, 100}, {300, 44});
    box->color = {0.05f, 0.06f, 0.08f, 0.55f};
    deathMatch_ = Group(*box, "frags_deathmatch");
    frags_ = Number(*deathMatch_, "frags_count", UILayout::At({0, 0.5f}, {10, 0}, {80, 34}));
    teamFight_ = Group(*box, "frags_teamfight");
    teamA_ = Number(*teamFight_, "team_a_frags", UILayout::At({0, 0.5f}, {10, 0}, {80, 34}));
    teamA_->color = {0.55f, 0.75f, 1, 1};
    teamB_ = Number(*teamFight_, "team_b_frags", UILayout::At({1, 0.5f}, {-10, 0}, {80, 34}));
    teamB_->color = {1, 0.55f, 0.5f, 1};
    // Thin strips at the bottom edge under the two numbers mark the player's own team; both stay
    // hidden until OurPlayerCreated fires.
    auto* a = teamFight_->Add<engine::Panel>("team_a_indc");
    a->layout = UILayout::At({0, 1}, {10, 0}, {80, 4});
    a->color = {1, 1, 1, 1};
    a->SetVisible(false);
    teamAIndc_ = a;
    auto* b = teamFight_->Add<engine::Panel>("team_b_indc");
    b->layout = UILayout::At({1, 1}, {-10, 0}, {80, 4});
    b->color = {1, 1, 1, 1};
    b->SetVisible(false);
    teamBIndc_ = b;
    brPvP_ = Group(*box, "frags_br");
    brAlive_ = Number(*brPvP_, "br_alive", UILayout::At({0, 0.5f}, {10, 0}, {80, 34}));
    captureFlag_ = Group(*box, "frags_flags");
    flagsA_ = Number(*captureFlag_, "flags_a", UILayout::At({0, 0.5f}, {10, 0}, {80, 34}));
    flagsB_ = Number(*captureFlag_, "flags_b", UILayout::At({1, 0.5f}, {-10, 0}, {80, 34}));
    flagsA_->color = {0.55f, 0.75f, 1, 1};
    flagsB_->color = {1, 0.55f, 0.5f, 1};
    plantBomb_ = Group(*box, "frags_bomb");
    winsA_ = Number(*plantBomb_, "bomb_wins_a", UILayout::At({0, 0.5f}, {10, 0}, {80, 34}));
    winsA_->color = {0.55f, 0.75f, 1, 1};
    winsB_ = Number(*plantBomb_, "bomb_wins_b", UILayout::At({1, 0.5f}, {-10, 0}, {80, 34}));
    winsB_->color = {1, 0.55f, 0.5f, 1};
    auto* clock = box->Add<engine::Label>("match_clock", "");
    clock->layout = UILayout::At({0.5f, 0.5f}, {0, 0}, {110, 40});
    clock->fontSize = 28;
    clock->verbatim = true;
    clock_ = clock;
}

void FragsWidget::Start() {
    // The mode is read once here for the panel and the clock's visibility, so a later change of
    // mode would not switch them.
    const GameMode mode = match_->mode();
    ShowPanelOf(mode);
    if (auto* c = clock_.get())
        c->SetVisible(mode == GameMode::PvP || mode == GameMode::TeamFight || mode == GameMode::Sandbox ||
                      mode == GameMode::PlantBomb);
    events_.Add(*GameController::OurPlayerCreated, [this](PlayerRef p) {
        const bool a = p && p->team == TeamID::TeamA;
        if (auto* i = teamAIndc_.get()) i->SetVisible(a);
        if (auto* i = teamBIndc_.get()) i->SetVisible(!a);
    });
    auto refresh = [this](PlayerRef) { UpdateFragsCount(); };
    events_.Add(*GameController::PlayerJoined, refresh);
    events_.Add(*GameController::PlayerDisconnected, refresh);
    events_.Add(*GameController::PlayerKilled, refresh);
    events_.Add(*CharacterScoring::PropsUpdated, [this](CharacterMotor*) { UpdateFragsCount(); });
    // The objective types count their own points: cases secured, rounds won.
    events_.Add(*CaptureFlagManager::ScoreUpdated, [this](uint8_t a, uint8_t b) { UpdateCaptuedFlagsCount(a, b); });
    events_.Add(*PlantBombManager::ScoreUpdated, [this](uint8_t a, uint8_t b) {
        winsA_->text = std::to_string(a);
        winsB_->text = std::to_string(b);
    });
    UpdateFragsCount();
}

void FragsWidget::ShowPanelOf(GameMode mode) {
    for (auto* p : {deathMatch_.get(), teamFight_.get(), brPvP_.get(), captureFlag_.get(), plantBomb_.get()})
        if (p) p->SetVisible(false);
    engine::Panel* shown = nullptr;
    // Battle royale teams shares the team fight group, since UpdateFragsCount writes its living
    // counts into the same two labels.
    switch (mode) {
        case GameMode::PvP: shown = deathMatch_.get(); break;
        case GameMode::TeamFight:
        case GameMode::BattleRoyaleTeams: shown = teamFight_.get(); break;
        case GameMode::CaptureFlag: shown = captureFlag_.get(); break;
        case GameMode::BattleRoyalePvP: shown = brPvP_.get(); break;
        case GameMode::PlantBomb: shown = plantBomb_.get(); break;
        default: break;
    }
    // Sandbox has no group of its own, so shown stays null there, yet the box is kept below for
    // its clock.
    if (shown) shown->SetVisible(true);
    // The box itself only where there is something to show.
    if (auto* box = deathMatch_ ? dynamic_cast<engine::Panel*>(deathMatch_->parent()) : nullptr)
        box->SetVisible(shown != nullptr || mode == GameMode::Sandbox);
}

void FragsWidget::Update() {
    const double now = app().time().time;
    // updTime_ starts at -1, so the first call passes at once. The time is stored before the null
    // checks, so a missing controller is looked for again 0.2 seconds later, not on the next
    // frame.
    if (updTime_ >= 0 && now - updTime_ < kClockRefreshSeconds) return;
    updTime_ = now;
    GameController* gc = match_->controller();
    engine::Label* clock = clock_.get();
    if (!gc || !clock) return;
    double value = gc->TimeUntilTheEndOfLevel;
    if (match_->mode() == GameMode::Sandbox) value = app().time().timeSinceLevelLoad;
    if (match_->mode() == GameMode::PlantBomb) {  // the round's clock, full until a round is played
        PlantBombManager* m = PlantBombManager::instance.get();
        // Clamped at 0 because FormatClock gives an empty text for a negative value, and the clock
        // would then keep its old time.
        value = m && m->status() == PBSessionStatus::Playing ? std::max(0.0, m->TimeLeft()) : PlantBombManager::raundDuration;
    }
    const std::string text = FormatClock(value);
    if (!text.empty()) clock->text = text;
    UpdateFragsCount();
}

// Writes the numbers of the modes scored through the controller or our character. Capture the flag
// and plant the bomb fall to the default, as their own events bring the numbers.
void FragsWidget::UpdateFragsCount() {
    GameController* gc = match_->controller();
    if (!gc) return;
    switch (match_->mode()) {
        case GameMode::TeamFight:
            teamA_->text = std::to_string(gc->teamScores.TeamAScore);
            teamB_->text = std::to_string(gc->teamScores.TeamBScore);
            break;
        // Battle royale counts those still standing.
        case GameMode::BattleRoyalePvP: brAlive_->text = std::to_string(gc->CountAlive().total); break;
        case GameMode::BattleRoyaleTeams: {
            const GameController::AliveCounts n = gc->CountAlive();
            teamA_->text = std::to_string(n.teamA);
            teamB_->text = std::to_string(n.teamB);
            break;
        }
        case GameMode::PvP:
            // With no character of our own the last count stays on show instead of dropping to 0.
            if (CharacterMotor* self = OurCharacter(gc)) frags_->text = std::to_string(self->scoring().fragsCount);
            break;
        default: break;
    }
}

void FragsWidget::UpdateCaptuedFlagsCount(int a, int b) {
    flagsA_->text = std::to_string(a);
    flagsB_->text = std::to_string(b);
}

std::string FragsWidget::clockText() const { return clock_ && clock_->visible() ? clock_->text : ""; }

std::string FragsWidget::countText() const {
    // ShowPanelOf leaves at most one group visible, so the order of these tests does not matter.
    if (deathMatch_ && deathMatch_->visible()) return frags_->text;
    if (teamFight_ && teamFight_->visible()) return teamA_->text + " : " + teamB_->text;
    if (brPvP_ && brPvP_->visible()) return brAlive_->text;
    if (captureFlag_ && captureFlag_->visible()) return flagsA_->text + " : " + flagsB_->text;
    if (plantBomb_ && plantBomb_->visible()) return winsA_->text + " : " + winsB_->text;
    return "";
}

}  // namespace game
