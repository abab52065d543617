/*
 * Drives the capture-the-flag part of the HUD. Build creates every widget hidden, and Start
 * reveals the box and subscribes to the match events only when that mode is being played. After
 * that there are two sources of change: events flash a banner or show a case message, while Update
 * polls the manager for the waiting banner and the state of each case. started_seen_ links the
 * two, ending the waiting phase and making sure a player gets either the start alert or the
 * instructions.
 */
#include "game/hud/CaptureFlagWidget.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/hud/UIScaleTween.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/modes/CaptureFlag.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

namespace {

// The messages, by event, first about the enemy's case, then about ours.
struct MessageText {
    // Serves as the panel's id, which messageShown() returns, and with "cf_" in front as the
    // localization key.
    const char* id;
    const char* english;
};
// The order is fixed by ShowMessage, which computes the index as kind * 2, plus 1 when the case is
// ours. Secured (1) for our case gives 3, "Enemy_has_secured_our_case". A change to the Message
// enum needs the same change here.
constexpr std::array<MessageText, 8> kMessages = {{
    {"We_have_take_enemy_case", "We have taken the enemy's case"},
    {"Enemy_has_take_our_case", "The enemy has taken our case"},
    {"We_have_secured_enemy_case", "We have secured the enemy's case"},
    {"Enemy_has_secured_our_case", "The enemy has secured our case"},
    {"We_have_drop_enemy_case", "We have dropped the enemy's case"},
    {"Enemy_has_drop_our_case", "The enemy has dropped our case"},
    {"Enemy_case_has_returned", "The enemy's case is back at its base"},
    {"Our_case_has_returned", "Our case is back at its base"},
}};

// Makes a hidden panel with one localized label. The label's id is the panel's id plus "_text",
// which Build uses to find it again for colouring.
engine::Panel* Banner(engine::Panel& parent, engine::GameObject& owner, const char* id, const char* key,
                      const char* english, float y) {
    auto* p = parent.Add<engine::Panel>(id);
    p->layout = UILayout::At({0.5f, 0}, {0, y}, {500, 44});
    p->color = {0.05f, 0.06f, 0.08f, 0.7f};
    p->SetVisible(false);
    engine::Label* l = MenuWidgets::AddLabel(*p, std::string(id) + "_text", english, UILayout::Fill(8, 0, 8, 0), 22);
    MenuWidgets::Localize(owner, *l, key);
    return p;
}

}  // namespace

void CaptureFlagWidget::Build(engine::Panel& parent) {
    auto* box = parent.Add<engine::Panel>("capture_flag_widget");
    box->layout = UILayout::Fill();
    box->SetVisible(false);
    box_ = box;
    // These three banners share one place at 180, so they are meant to appear one after another.
    waiting_ = Banner(*box, gameObject(), "cf_waiting", "cf_waiting_players", "Waiting for players", 180);
    started_ = Banner(*box, gameObject(), "cf_started", "cf_started", "The match has started!", 180);
    instructions_ = Banner(*box, gameObject(), "cf_instructions", "cf_instructions",
                           "Take the enemy's case and bring it to your base", 180);
    // Where the cases are, in a strip under the score panel: team A's left, team B's right.
    auto* strip = box->Add<engine::Panel>("cf_cases");
    strip->layout = UILayout::At({0.5f, 0}, {0, 146}, {300, 26});
    strip->color = {0.05f, 0.06f, 0.08f, 0.55f};
    // Index 0 is team A and 1 is team B, the same numbering Update uses for SecretCaseID and
    // caseState() for its argument.
    for (int t = 0; t < 2; ++t) {
        auto* icon = MenuWidgets::AddLabel(*strip, t == 0 ? "cf_case_a" : "cf_case_b", "",
                                           UILayout::At({t == 0 ? 0.f : 1.f, 0.5f}, {t == 0 ? 10.f : -10.f, 0}, {130, 24}), 17);
        icon->verbatim = true;  // translated as it changes
        icon->alignment = t == 0 ? engine::TextAlignment::MiddleLeft : engine::TextAlignment::MiddleRight;
        icon->color = t == 0 ? glm::vec4{0.65f, 0.82f, 1, 1} : glm::vec4{1, 0.65f, 0.6f, 1};
        caseIcons_[size_t(t)] = icon;
    }
    // Messages sit at 230, below the banners (180 + 44 = 224), so a message and a banner can be on
    // screen together.
    for (size_t i = 0; i < kMessages.size(); ++i) {
        engine::Panel* m = Banner(*box, gameObject(), kMessages[i].id, (std::string("cf_") + kMessages[i].id).c_str(),
                                  kMessages[i].english, 230);
        m->layout.size = {560, 40};
        // The colour tells whose case it is, not whether the news is good: even entries, about the
        // enemy's case, are green and odd ones, about ours, are red.
        if (auto* text = m->Find<engine::Label>(std::string(kMessages[i].id) + "_text"))
            text->color = i % 2 == 0 ? glm::vec4{0.6f, 1, 0.6f, 1} : glm::vec4{1, 0.6f, 0.5f, 1};
        m->mayOverlap = true;  // it grows past its box
        messages_[i] = m;
    }
}

void CaptureFlagWidget::Start() {
    // In other modes nothing is subscribed and the box stays hidden, which also makes Update
    // return early.
    if (CurrentGameMode.in(app()) != GameMode::CaptureFlag) return;
    box_->SetVisible(true);
    events_.Add(*CaptureFlagManager::CaptureFlagGameSessionStarted, [this] {
        // From here on Update no longer touches the waiting banner, so hiding it below is final.
        started_seen_ = true;
        waiting_->SetVisible(false);
        Flash(*started_, kAlertSeconds);
    });
    events_.Add(*CaptureFlagManager::FlagCaptured, [this](SecretCase* c) { ShowMessage(Message::Captured, c); });
    events_.Add(*CaptureFlagManager::FlagSecured, [this](SecretCase* c) { ShowMessage(Message::Secured, c); });
    events_.Add(*SecretCase::FlagDropped, [this](SecretCase* c) { ShowMessage(Message::Dropped, c); });
    events_.Add(*SecretCase::FlagReturnedAfterDrop, [this](SecretCase* c) { ShowMessage(Message::Returned, c); });
    // Someone who comes after the start is told what to do instead.
    events_.Add(*GameController::OurPlayerCreated, [this](PlayerRef) {
        CaptureFlagManager* m = CaptureFlagManager::instance.get();
        // A manager already initialized without a start event seen means we joined late. Setting
        // the flag keeps the instructions from coming back each time our player is created again.
        if (m && m->isInitialized() && !started_seen_) {
            started_seen_ = true;
            Flash(*instructions_, kInstructionsSeconds);
        }
    });
}

// The handlers capture `this`, so they must not outlive the widget.
void CaptureFlagWidget::OnDestroy() { events_.Clear(); }

void CaptureFlagWidget::Update() {
    CaptureFlagManager* m = CaptureFlagManager::instance.get();
    if (!m || !box_ || !box_->visible()) return;
    if (!started_seen_) waiting_->SetVisible(!m->isInitialized());
    for (int t = 0; t < 2; ++t) {
        const SecretCase* c = m->GetSecretCase(SecretCaseID(t));
        engine::Label* icon = caseIcons_[size_t(t)].get();
        if (!c || !icon) continue;
        // Any state other than Captured or Dropped counts as "home". The word also completes the
        // key, as in "cf_case_taken".
        const char* state = c->caseState == CaseState::Captured ? "taken" : c->caseState == CaseState::Dropped ? "dropped" : "home";
        // The text is looked up only when the state changes. caseStates_ starts empty, so the
        // first pass always fills the label.
        if (caseStates_[size_t(t)] == state) continue;
        caseStates_[size_t(t)] = state;
        icon->text = LocalizationManager::Text(std::string("cf_case_") + state);
    }
}

// Shows a panel at full size for `seconds`, shrinks it for 0.3 and hides it; the start alert is
// gone after 2.3 seconds.
void CaptureFlagWidget::Flash(engine::Panel& panel, double seconds) {
    panel.SetVisible(true);
    // An earlier flash leaves the panel at scale 0.01, so it has to be restored.
    panel.scale = {1, 1};
    // The callback runs later, when the panel may be gone, so it holds a Ref and checks it.
    engine::Ref<engine::Panel> p(&panel);
    app().tweens().Play(&gameObject(), engine::Sequence()
                                           .AppendInterval(seconds)
                                           .Append(UIScaleTween(panel, 0.01f, kStep))
                                           .AppendCallback([p] {
                                               if (engine::Panel* e = p.get()) e->SetVisible(false);
                                           }));
}

// Replaces whatever message is showing. Without a character of ours the case is treated as the
// enemy's. Dropped (2) for our own case picks 2 * 2 + 1 = 5.
void CaptureFlagWidget::ShowMessage(Message kind, const SecretCase* c) {
    if (!c) return;
    CharacterMotor* self = OurCharacter();
    const bool ours = self && c->team() == self->team;
    engine::Panel* shown = messages_[size_t(kind) * 2 + (ours ? 1 : 0)].get();
    // Must come before the new message is shown: the old sequence ends by hiding its panel, which
    // may be the very one used next.
    app().tweens().Kill(messageAnim_);
    for (auto& m : messages_)
        if (engine::Panel* p = m.get()) p->SetVisible(false);
    if (!shown) return;
    shown->SetVisible(true);
    // A finished run leaves opacity at 0 and a killed one may stop part-way, so scale and opacity
    // both start afresh.
    shown->scale = {1, 1};
    shown->SetOpacity(1);
    engine::Ref<engine::Panel> l(shown);
    // Swells to 1.25, settles back, holds and fades: 0.3 + 0.3 + 3 + 0.3 = 3.9 seconds in all.
    messageAnim_ = app().tweens().Play(
        &gameObject(),
        engine::Sequence()
            .Append(UIScaleTween(*shown, 1.25f, kStep))
            .Append(UIScaleTween(*shown, 1, kStep))
            .AppendInterval(kMessageSeconds)
            .Append(engine::Tween::Opacity([l] { return l ? l->opacity() : 0.f; },
                                           [l](float v) {
                                               if (engine::Panel* e = l.get()) e->SetOpacity(v);
                                           },
                                           0, kStep))
            .AppendCallback([l] {
                if (engine::Panel* e = l.get()) e->SetVisible(false);
            }));
}

// Checks the whole hierarchy, because the banner's own flag says nothing about a hidden box_.
bool CaptureFlagWidget::waitingShown() const { return waiting_ && waiting_->IsVisibleInHierarchy(); }

std::string CaptureFlagWidget::messageShown() const {
    for (const auto& m : messages_)
        if (const engine::Panel* p = m.get(); p && p->visible()) return p->id();
    return "";
}

// Empty for a team other than 0 or 1, and until Update has first read the case.
std::string CaptureFlagWidget::caseState(int team) const {
    return team >= 0 && team < 2 ? caseStates_[size_t(team)] : "";
}

}  // namespace game
