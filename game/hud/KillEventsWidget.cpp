/*
 * Plays a short grow, settle, stay and fade animation on one of two badges when our character's
 * scoring events fire. Update binds those events to the current character, Pop starts a badge and
 * records its time, and Animate derives the look from the age alone. A negative start time means
 * the badge is idle.
 */
#include "game/hud/KillEventsWidget.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/character/Characters.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

void KillEventsWidget::Build(engine::Panel& parent) {
    // Both badges sit at the same place and start hidden; only Pop makes them visible.
    auto badge = [&](const char* id, const char* key, const char* english, glm::vec4 color) {
        auto* b = parent.Add<engine::Panel>(id);
        b->layout = UILayout::At({0.5f, 0.5f}, {0, -150}, {320, 54});
        b->color = color;
        b->mayOverlap = true;  // pops over the scene and whatever is under it for a moment
        b->SetVisible(false);
        MenuWidgets::Localize(gameObject(), *MenuWidgets::AddLabel(*b, std::string(id) + "_text", english, UILayout::Fill(8, 0, 8, 0), 28), key);
        return b;
    };
    killAssist_ = badge("kill_assist_badge", "hud_kill_assist", "Kill assist", {0.12f, 0.35f, 0.6f, 1});
    revenge_ = badge("revenge_badge", "hud_revenge", "Revenge!", {0.6f, 0.15f, 0.12f, 1});
    // An audio source already on the object is reused, with its own settings left alone.
    if (!GetComponent<engine::AudioSource>()) {
        auto* s = gameObject().AddComponent<engine::AudioSource>();
        s->spatialBlend = 0;
        s->category = engine::AudioCategory::Interface;
    }
}

void KillEventsWidget::Pop(engine::Ref<engine::Panel>& badge, double& at, const char* sound) {
    engine::Panel* b = badge.get();
    if (!b) return;
    b->SetVisible(true);
    // Starts at the size Animate gives for age 0, so no frame shows the badge at the scale left by
    // its last run. Popping again while it is on show restarts it from here.
    b->scale = {0.1f, 0.1f};
    b->SetOpacity(1);
    at = app().time().time;
    if (auto* s = GetComponent<engine::AudioSource>()) s->PlayOneShot(engine::SoundBank::Find(sound));
}

// Scale climbs from 0.1 to 1.4 in the first 0.5 s, falls back to 1 over the next 0.2 s, holds for
// 1.1 s and then fades for 0.35 s, 2.15 s in all. At age 0.25 the scale is 0.75, and at 0.6 it is
// 1.2.
void KillEventsWidget::Animate(engine::Panel* b, double age) {
    float k = 1, opacity = 1;
    if (age < kGrow) k = 0.1f + float(age / kGrow) * 1.3f;
    else if (age < kGrow + kSettle) k = 1.4f - float((age - kGrow) / kSettle) * 0.4f;
    else if (age > kGrow + kSettle + kStay) opacity = 1 - float((age - kGrow - kSettle - kStay) / kFade);
    b->scale = {k, k};
    b->SetOpacity(opacity);
    if (age >= kGrow + kSettle + kStay + kFade) b->SetVisible(false);
}

void KillEventsWidget::Update() {
    // Our character's events, once it exists (a new one after a scene reload).
    CharacterMotor* self = OurCharacter();
    if (self && subscribedTo_.get() != self) {
        subscribedTo_ = self;
        // The old subscriptions go before the new ones are added, so the badges answer to one
        // character at a time.
        events_.Clear();
        events_.Add(self->scoring().KillAssist, [this] { ShowKillAssist(); }, &self->gameObject().lifeToken());
        events_.Add(self->scoring().Revenge, [this](CharacterMotor*) { ShowRevenge(); }, &self->gameObject().lifeToken());
    }
    const double now = app().time().time;
    if (killAssistAt_ >= 0 && killAssist_) {
        Animate(killAssist_.get(), now - killAssistAt_);
        // Animate hides the badge when its time is up, and that is the signal to mark it idle.
        if (!killAssist_->visible()) killAssistAt_ = -1;
    }
    if (revengeAt_ >= 0 && revenge_) {
        Animate(revenge_.get(), now - revengeAt_);
        if (!revenge_->visible()) revengeAt_ = -1;
    }
}

bool KillEventsWidget::killAssistShown() const { return killAssist_ && killAssist_->visible(); }
bool KillEventsWidget::revengeShown() const { return revenge_ && revenge_->visible(); }

}  // namespace game
