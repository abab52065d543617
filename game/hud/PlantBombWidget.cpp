/*
 * Shows the state of a plant-the-bomb match in two ways. Short-lived banners (a side's task, a
 * round's winner, our defuse) are started by events and run as tween sequences that hide their
 * panel at the end. Lasting ones (waiting, deliver, planted, the blast timer) are worked out again
 * in each Update from the manager and the bomb, so they need no event to go away. Build creates
 * everything hidden under one box, and Start opens that box and subscribes only in this mode, so
 * in other modes Update stops at its first check.
 */
#include "game/hud/PlantBombWidget.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/hud/UIScaleTween.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/modes/PlantBomb.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

namespace {

// The panel starts hidden and the caller keeps the returned pointer in a Ref. The label's id is
// the panel's with "_text" added, and `english` is the text it carries until Localize ties it to
// `key`.
engine::Panel* Banner(engine::Panel& parent, engine::GameObject& owner, const char* id, const char* key,
                      const char* english, UILayout layout, glm::vec4 color = {0.05f, 0.06f, 0.08f, 0.7f}) {
    auto* p = parent.Add<engine::Panel>(id);
    p->layout = layout;
    p->color = color;
    p->SetVisible(false);
    engine::Label* l = MenuWidgets::AddLabel(*p, std::string(id) + "_text", english, UILayout::Fill(8, 0, 8, 0), 22);
    MenuWidgets::Localize(owner, *l, key);
    return p;
}

// Moves a panel's layout position to `to`.
engine::Tween Slide(engine::Panel& panel, glm::vec2 to, double seconds) {
    // The callbacks run later, when the panel may be gone, so they hold a Ref and test it each
    // time instead of keeping the raw reference.
    engine::Ref<engine::Panel> p(&panel);
    // begin writes the starting point and apply reads it. They are separate lambdas with their own
    // captures, so the value has to live in shared storage.
    auto from = std::make_shared<glm::vec2>(0.f);
    engine::Tween t;
    t.duration = seconds;
    // The start is read when the tween begins, not when it is built. In ShowRoundWin both slides
    // are built while the banner is at y -1080, yet the second has to start from 110, where the
    // first one ends.
    t.begin = [p, from] {
        if (engine::Panel* e = p.get()) *from = e->layout.position;
    };
    t.apply = [p, from, to](float k) {
        if (engine::Panel* e = p.get()) e->layout.position = *from + (to - *from) * k;
    };
    return t;
}

// Appends to the end of the sequence as it stands, so call it after all the visible steps are
// added; anything appended later would play on a hidden panel.
void HideAfter(engine::Sequence& s, engine::Panel& panel) {
    engine::Ref<engine::Panel> p(&panel);
    s.AppendCallback([p] {
        if (engine::Panel* e = p.get()) e->SetVisible(false);
    });
}

}  // namespace

void PlantBombWidget::Build(engine::Panel& parent) {
    auto* box = parent.Add<engine::Panel>("plant_bomb_widget");
    box->layout = UILayout::Fill();
    box->SetVisible(false);
    box_ = box;
    // The waiting and task banners share this one spot, so no two of them should be visible
    // together. ShowInstructions hides one task banner before it shows the other.
    const UILayout banner = UILayout::At({0.5f, 0}, {0, 156}, {500, 44});
    waiting_ = Banner(*box, gameObject(), "pb_waiting", "pb_waiting_players", "Waiting for players", banner);
    attack_ = Banner(*box, gameObject(), "pb_instructions_attack", "pb_instructions_attack",
                     "Take the bomb to a plant zone and plant it", banner);
    defend_ = Banner(*box, gameObject(), "pb_instructions_defend", "pb_instructions_defend",
                     "Guard the plant zones and defuse the bomb", banner);
    // A round's winner drops in from above the screen.
    const UILayout win = UILayout::At({0.5f, 0}, {0, -kSlideFrom}, {520, 70});
    teamAWin_ = Banner(*box, gameObject(), "pb_team_a_wins_round", "pb_team_a_wins_round", "Team A wins the round", win,
                       {0.15f, 0.3f, 0.6f, 0.85f});
    teamBWin_ = Banner(*box, gameObject(), "pb_team_b_wins_round", "pb_team_b_wins_round", "Team B wins the round", win,
                       {0.6f, 0.18f, 0.15f, 0.85f});
    deliver_ = Banner(*box, gameObject(), "pb_deliver", "pb_deliver_bomb", "Deliver the bomb to a plant zone",
                      UILayout::At({0.5f, 0}, {0, 206}, {520, 40}));
    planted_ = Banner(*box, gameObject(), "pb_planted", "pb_bomb_planted", "The bomb is planted",
                      UILayout::At({0.5f, 0}, {0, 206}, {520, 40}), {0.5f, 0.12f, 0.1f, 0.8f});
    auto* blast = MenuWidgets::AddLabel(*box, "pb_blast_timer", "", UILayout::At({0.5f, 0}, {0, 252}, {120, 44}), 36);
    blast->verbatim = true;
    blast->color = {1, 0.45f, 0.35f, 1};
    blast->SetVisible(false);
    blast_ = blast;
    // The defuse's progress slides in from the right.
    auto* defuse = box->Add<engine::Panel>("pb_defuse");
    // Rests 500 to the right of its open position: x is -20 + 500 = 480 from the right edge, the
    // same point the closing slide returns to.
    defuse->layout = UILayout::At({1, 0.5f}, {-20 + kDefuseSlide, 0}, {300, 80});
    defuse->color = {0.05f, 0.06f, 0.08f, 0.75f};
    defuse->SetVisible(false);
    defuse_ = defuse;
    MenuWidgets::Localize(gameObject(),
                          *MenuWidgets::AddLabel(*defuse, "pb_defuse_caption", "Defusing", UILayout::At({0, 0}, {12, 6}, {170, 30}), 20),
                          "pb_defusing");
    auto* percent = MenuWidgets::AddLabel(*defuse, "pb_defuse_percent", "0%", UILayout::At({1, 0}, {-12, 6}, {100, 30}), 22);
    percent->verbatim = true;
    defusePercent_ = percent;
    auto* slider = defuse->Add<engine::Slider>("pb_defuse_slider", 0, 100);
    slider->layout = UILayout::At({0.5f, 1}, {0, -12}, {270, 18});
    // The slider only displays progress; the player must not be able to drag it.
    slider->interactable = false;
    defuseSlider_ = slider;
}

void PlantBombWidget::Start() {
    // Leaving here keeps the box hidden and adds no subscriptions.
    if (CurrentGameMode.in(app()) != GameMode::PlantBomb) return;
    box_->SetVisible(true);
    // At the match's start, and for whoever comes into a match already being played.
    events_.Add(*PlantBombManager::PlantBombSessionStarted, [this] { ShowInstructions(); });
    events_.Add(*GameController::OurPlayerCreated, [this](PlayerRef) {
        PlantBombManager* m = PlantBombManager::instance.get();
        if (m && m->status() == PBSessionStatus::Playing) ShowInstructions();
    });
    events_.Add(*PlantBombManager::SessionFinished, [this](TeamID winner) { ShowRoundWin(winner); });
    auto slide = [this](bool in) {
        engine::Panel* d = defuse_.get();
        // The finish and cancel events carry no player, so they also arrive for defuses we never
        // showed. A closing slide on a hidden panel is dropped here; otherwise the panel would
        // flash up just to slide out.
        if (!d || (!in && !d->visible())) return;
        d->SetVisible(true);
        engine::Sequence s;
        s.Append(Slide(*d, {in ? -20 : -20 + kDefuseSlide, 0}, kSlide));
        if (!in) HideAfter(s, *d);
        app().tweens().Play(&gameObject(), std::move(s));
    };
    // Our own defuse's progress; someone else's is theirs to watch.
    events_.Add(*PlantingBomb::DiffuseStarted, [slide] {
        PlantingBomb* bomb = PlantingBomb::instance.get();
        CharacterMotor* self = OurCharacter();
        // Compares view ids so that only our own character's defuse opens the panel.
        if (bomb && self && bomb->defuserViewId == self->viewId()) slide(true);
    });
    events_.Add(*PlantingBomb::DiffuseFinished, [slide] { slide(false); });
    events_.Add(*PlantingBomb::DiffuseCanceled, [slide] { slide(false); });
}

// The handlers capture `this`, so they must be gone before the widget is.
void PlantBombWidget::OnDestroy() { events_.Clear(); }

void PlantBombWidget::ShowInstructions() {
    CharacterMotor* self = OurCharacter();
    // Without a character there is no team to choose by. The OurPlayerCreated handler in Start
    // calls again once the character exists, if the round is being played.
    if (!self) return;
    // TeamB is the side that plants; any other team gets the defending text.
    engine::Panel* shown = (self->team == TeamID::TeamB ? attack_ : defend_).get();
    engine::Panel* other = (self->team == TeamID::TeamB ? defend_ : attack_).get();
    // A sequence still running from an earlier call ends in a callback that would hide the banner
    // being shown now.
    app().tweens().Kill(instructionsAnim_);
    other->SetVisible(false);
    shown->SetVisible(true);
    // The last run left the panel shrunk to 0.01, so without this reset it would come back almost
    // invisible.
    shown->scale = {1, 1};
    engine::Sequence s;
    // 3.5 s at full size plus a 0.3 s shrink: the banner is hidden after 3.8 s.
    s.AppendInterval(kInstructionsSeconds).Append(UIScaleTween(*shown, 0.01f, kSlide));
    HideAfter(s, *shown);
    instructionsAnim_ = app().tweens().Play(&gameObject(), std::move(s));
}

void PlantBombWidget::ShowRoundWin(TeamID winner) {
    engine::Panel* shown = winner == TeamID::TeamA ? teamAWin_.get() : winner == TeamID::TeamB ? teamBWin_.get() : nullptr;
    planted_->SetVisible(false);
    // A winner that is neither team shows no banner, though the planted banner has already been
    // taken down.
    if (!shown) return;
    app().tweens().Kill(roundWinAnim_);
    // The killed sequence never reaches its hiding step, so both banners are hidden by hand before
    // the right one is shown.
    for (engine::Panel* p : {teamAWin_.get(), teamBWin_.get()}) p->SetVisible(false);
    shown->SetVisible(true);
    shown->layout.position = {0, -kSlideFrom};
    engine::Sequence s;
    // Drops in for 0.3 s, holds for 3.16 s and leaves for 0.3 s, about 3.76 s in all.
    s.Append(Slide(*shown, {0, 110}, kSlide)).AppendInterval(kRoundWinHold).Append(Slide(*shown, {0, -kSlideFrom}, kSlide));
    HideAfter(s, *shown);
    roundWinAnim_ = app().tweens().Play(&gameObject(), std::move(s));
}

void PlantBombWidget::Update() {
    PlantBombManager* m = PlantBombManager::instance.get();
    PlantingBomb* bomb = PlantingBomb::instance.get();
    if (!m || !box_ || !box_->visible()) return;
    const PBSessionStatus status = m->status();
    waiting_->SetVisible(status == PBSessionStatus::None || status == PBSessionStatus::Waiting);
    CharacterMotor* self = OurCharacter();
    const bool carrying = bomb && self && bomb->status == PlantBombStatus::Hold && bomb->currentOwner.get() == self;
    deliver_->SetVisible(carrying);
    // -1 stands for no bomb and fails the `blast >= 0` test below.
    const double blast = bomb ? bomb->ExplosionIn() : -1;
    const bool planted = bomb && bomb->status == PlantBombStatus::Planted && blast >= 0 && !m->gameOver();
    planted_->SetVisible(planted);
    blast_->SetVisible(planted);
    if (planted) {  // the fuse's seconds; the blast itself comes a moment after
        // ExplosionIn counts to the blast, which comes later than the fuse's end, so the gap
        // between the two is taken off. With a gap of 2 s and 10.4 s to the blast, the fuse has
        // 8.4 s left and the text is 9. Rounding up keeps 0 for a fuse that has really run out,
        // and the max holds it at 0 through the gap instead of going negative.
        const double fuse = blast - (PlantingBomb::kBlastAfter - PlantingBomb::kFuseSeconds);
        blast_->text = std::to_string(int(std::ceil(std::max(0.0, fuse))));
    }
    if (bomb && defuse_->visible()) {
        // The text is cut to a whole number, so 99.7 reads 99%, while the slider takes the value
        // uncut on its 0 to 100 range.
        defusePercent_->text = std::to_string(int(bomb->defusePercent)) + "%";
        defuseSlider_->SetValueWithoutNotify(bomb->defusePercent);
    }
}

// Asks about the whole hierarchy, so a hidden box counts as not shown whatever the banner's own
// flag says.
bool PlantBombWidget::waitingShown() const { return waiting_ && waiting_->IsVisibleInHierarchy(); }
// Attack is tested first, but the order does not matter as long as ShowInstructions keeps just one
// of the two visible.
std::string PlantBombWidget::instructionsShown() const {
    if (attack_ && attack_->visible()) return "attack";
    if (defend_ && defend_->visible()) return "defend";
    return "";
}
std::string PlantBombWidget::roundWinShown() const {
    if (teamAWin_ && teamAWin_->visible()) return "TeamA";
    if (teamBWin_ && teamBWin_->visible()) return "TeamB";
    return "";
}
bool PlantBombWidget::deliverShown() const { return deliver_ && deliver_->visible(); }
std::string PlantBombWidget::blastText() const { return blast_ && blast_->visible() ? blast_->text : ""; }
std::string PlantBombWidget::defuseText() const {
    return defuse_ && defuse_->visible() ? defusePercent_->text : "";
}

}  // namespace game
