/*
 * Shows where hits on our character came from. Start listens for our character, Subscribe attaches
 * to its damage event, and each hit whose attacker can be found goes to OnDamaged, which appends
 * an arrow to FXList. LateUpdate then fades, turns and removes the arrows. FXList stays in order
 * of arrival, so its front is the oldest.
 */
#include "game/hud/DamageFXWidget.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"

namespace game {

void DamageFXWidget::Build(engine::Panel& parent) {
    auto* p = parent.Add<engine::Panel>("damage_arrows");
    p->layout = engine::UILayout::Fill();
    panel_ = p;
}

void DamageFXWidget::Awake() { match_ = &MatchContext::Of(app()); }

void DamageFXWidget::Start() {
    events_.Add(*GameController::OurPlayerCreated, [this](PlayerRef p) {
        if (CharacterMotor* c = AsCharacter(p.get())) Subscribe(*c);
    });
    // Covers a character that exists before this widget starts; Subscribe ignores one it already
    // follows.
    if (CharacterMotor* self = OurCharacter()) Subscribe(*self);
}

void DamageFXWidget::Subscribe(CharacterMotor& c) {
    if (subscribedTo_.get() == &c) return;
    subscribedTo_ = &c;
    // Drops the previous character's handler, so only the current one produces arrows.
    characterEvents_.Clear();
    characterEvents_.Add(c.health().DamagedBySomeone, [this](CharacterMotor* damaged, int32_t attacker) {
        GameController* gc = match_->controller();
        CharacterMotor* from = CharacterByViewId(gc, attacker);
        // The position is taken at the moment of the hit, so the arrow keeps pointing there even
        // if the attacker moves.
        if (damaged && from) OnDamaged(*damaged, from->transform().position());
    }, &c.gameObject().lifeToken());
}

void DamageFXWidget::OnDamaged(CharacterMotor&, glm::vec3 attackerPosition) {
    engine::Panel* p = panel_.get();
    if (!p) return;
    auto* arrow = p->Add<engine::Image>("damage_arrow");
    arrow->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {26, 70});
    arrow->color = {0.95f, 0.12f, 0.1f, 0.9f};
    arrow->mayOverlap = true;
    ++made_;
    FXList.push_back({arrow, attackerPosition, app().time().time});
    if (FXList.size() > kMaxArrows) {
        // The oldest goes at once, its fade with it.
        if (engine::Image* old = FXList.front().image.get()) old->Remove();
        FXList.erase(FXList.begin());
    }
    // Places the new arrow right away; until then it lies at the centre, unrotated.
    LateUpdate();
}

void DamageFXWidget::LateUpdate() {
    CharacterMotor* self = OurCharacter();
    const double now = app().time().time;
    for (auto it = FXList.begin(); it != FXList.end();) {
        engine::Image* image = it->image.get();
        const double age = now - it->at;
        if (!image || age >= kFadeSeconds) {
            if (image) image->Remove();
            // erase returns the next element, so this path must not advance the iterator again.
            it = FXList.erase(it);
            continue;
        }
        // Half a second after the hit the opacity is 1 - 0.5 / 2 = 0.75.
        image->SetOpacity(float(1 - age / kFadeSeconds));
        // Without a character the arrows go on fading at their last place.
        if (self) {
            // The attacker in our character's own frame: ahead is up on the screen.
            const glm::vec3 local = glm::vec3(self->transform().worldToLocalMatrix() * glm::vec4(it->from, 1));
            // An attacker straight to the right (x 1, z 0) gives 90 degrees and position (150, 0);
            // one straight ahead gives 0 and (0, -150).
            const float angle = std::atan2(local.x, local.z);
            image->rotationDegrees = glm::degrees(angle);
            image->layout.position = glm::vec2(std::sin(angle), -std::cos(angle)) * kRadius;
        }
        ++it;
    }
}

}  // namespace game
