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
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

namespace {

// The messages, by event, first about the enemy's case, then about ours.
struct MessageText {
    const char* id;
    const char* english;
};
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
    waiting_ = Banner(*box, gameObject(), "cf_waiting", "cf_waiting_players", "Waiting for players", 156);
    started_ = Banner(*box, gameObject(), "cf_started", "cf_started", "The match has started!", 156);
    instructions_ = Banner(*box, gameObject(), "cf_instructions", "cf_instructions",
                           "Take the enemy's case and bring it to your base", 156);
    // Where the cases are, beside the score panel: blue for team A's, red for team B's.
    for (int t = 0; t < 2; ++t) {
        auto* icon = MenuWidgets::AddLabel(*box, t == 0 ? "cf_case_a" : "cf_case_b", "home",
                                           UILayout::At({0.5f, 0}, {t == 0 ? -230.f : 230.f, 100}, {140, 34}), 20);
        icon->verbatim = true;
        icon->color = t == 0 ? glm::vec4{0.55f, 0.75f, 1, 1} : glm::vec4{1, 0.55f, 0.5f, 1};
        caseIcons_[size_t(t)] = icon;
    }
    for (size_t i = 0; i < kMessages.size(); ++i) {
        engine::Label* l = MenuWidgets::AddLabel(*box, kMessages[i].id, kMessages[i].english,
                                                 UILayout::At({0.5f, 0}, {0, 206}, {620, 40}), 26);
        MenuWidgets::Localize(gameObject(), *l, std::string("cf_") + kMessages[i].id);
        l->color = i % 2 == 0 ? glm::vec4{0.6f, 1, 0.6f, 1} : glm::vec4{1, 0.6f, 0.5f, 1};
        l->SetVisible(false);
        l->mayOverlap = true;  // it grows past its box
        messages_[i] = l;
    }
}

void CaptureFlagWidget::Start() {
    if (CurrentGameMode.in(app()) != GameMode::CaptureFlag) return;
    box_->SetVisible(true);
    events_.Add(*CaptureFlagManager::CaptureFlagGameSessionStarted, [this] {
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
        if (m && m->isInitialized() && !started_seen_) {
            started_seen_ = true;
            Flash(*instructions_, kInstructionsSeconds);
        }
    });
}

void CaptureFlagWidget::OnDestroy() { events_.Clear(); }

void CaptureFlagWidget::Update() {
    CaptureFlagManager* m = CaptureFlagManager::instance.get();
    if (!m || !box_ || !box_->visible()) return;
    if (!started_seen_) waiting_->SetVisible(!m->isInitialized());
    for (int t = 0; t < 2; ++t) {
        const SecretCase* c = m->GetSecretCase(SecretCaseID(t));
        engine::Label* icon = caseIcons_[size_t(t)].get();
        if (!c || !icon) continue;
        icon->text = c->caseState == CaseState::Captured ? "taken" : c->caseState == CaseState::Dropped ? "dropped" : "home";
    }
}

void CaptureFlagWidget::Flash(engine::Panel& panel, double seconds) {
    panel.SetVisible(true);
    panel.scale = {1, 1};
    engine::Ref<engine::Panel> p(&panel);
    app().tweens().Play(&gameObject(), engine::Sequence()
                                           .AppendInterval(seconds)
                                           .Append(UIScaleTween(panel, 0.01f, kStep))
                                           .AppendCallback([p] {
                                               if (engine::Panel* e = p.get()) e->SetVisible(false);
                                           }));
}

void CaptureFlagWidget::ShowMessage(Message kind, const SecretCase* c) {
    if (!c) return;
    CharacterMotor* self = OurCharacter();
    const bool ours = self && c->team() == self->team;
    engine::Label* shown = messages_[size_t(kind) * 2 + (ours ? 1 : 0)].get();
    app().tweens().Kill(messageAnim_);
    for (auto& m : messages_)
        if (engine::Label* l = m.get()) l->SetVisible(false);
    if (!shown) return;
    shown->SetVisible(true);
    shown->scale = {1, 1};
    shown->SetOpacity(1);
    engine::Ref<engine::Label> l(shown);
    messageAnim_ = app().tweens().Play(
        &gameObject(),
        engine::Sequence()
            .Append(UIScaleTween(*shown, 1.25f, kStep))
            .Append(UIScaleTween(*shown, 1, kStep))
            .AppendInterval(kMessageSeconds)
            .Append(engine::Tween::Opacity([l] { return l ? l->opacity() : 0.f; },
                                           [l](float v) {
                                               if (engine::Label* e = l.get()) e->SetOpacity(v);
                                           },
                                           0, kStep))
            .AppendCallback([l] {
                if (engine::Label* e = l.get()) e->SetVisible(false);
            }));
}

bool CaptureFlagWidget::waitingShown() const { return waiting_ && waiting_->IsVisibleInHierarchy(); }

std::string CaptureFlagWidget::messageShown() const {
    for (const auto& m : messages_)
        if (const engine::Label* l = m.get(); l && l->visible()) return l->id();
    return "";
}

std::string CaptureFlagWidget::caseState(int team) const {
    const engine::Label* l = team >= 0 && team < 2 ? caseIcons_[size_t(team)].get() : nullptr;
    return l ? l->text : "";
}

}  // namespace game
