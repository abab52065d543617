/*
 * Turns match events into a view of whoever killed our character: a kill picks the target and
 * switches the camera on, and a finished or continued match switches it off. The events choose
 * only whom to follow, while LateUpdate places the camera from that target and leaves it still
 * when there is none. Enable and Disable bracket a takeover of the object's other cameras, and the
 * list filled by one is used up by the other.
 */
#include "game/cameras/KillerCamera.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"

namespace game {

void KillerCamera::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Claim(this, false);
}

void KillerCamera::Start() {
    BaseCamera::Start();
    events_.Add(*GameController::PlayerKilled, [this](PlayerRef p) {
        if (CharacterMotor* c = AsCharacter(p.get())) OnPlayerKilled(*c);
    });
    events_.Add(*GameController::PlayerDisconnected, [this](PlayerRef p) {
        if (CharacterMotor* c = AsCharacter(p.get())) OnPlayerDisconnected(*c);
    });
    events_.Add(*GameController::MatchFinished, [this] { Disable(); });
    events_.Add(*GameController::ContinueMatch, [this] { Disable(); });
    SetEnabled(false);
}

void KillerCamera::OnDestroy() {
    events_.Clear();
    instance.Release(this);
}

void KillerCamera::SetTargetCharacter(CharacterMotor* c) {
    target_ = c;
    TargetChanged->Invoke(c);
}

void KillerCamera::OnPlayerKilled(CharacterMotor& c) {
    GameController* gc = match_->controller();
    if (gc && &c == OurCharacter(gc)) {
        // With no known killer it turns on without a target and shows nothing new.
        SetTargetCharacter(c.health().LastKiller.get());
        Enable();
        return;
    }
    // If we watch A and B kills A, the view moves on to B; with no known killer it stays on A.
    if (on() && target_.get() == &c && c.health().LastKiller) SetTargetCharacter(c.health().LastKiller.get());
}

void KillerCamera::OnPlayerDisconnected(CharacterMotor& c) {
    if (target_.get() == &c) SetRandomTarget();
}

void KillerCamera::SetRandomTarget() {
    CharacterMotor* next = nullptr;
    for (CharacterMotor* c : RoomCharacters(match_->controller()))
        if (c->IsAlive() && c != target_.get()) {
            next = c;
            break;
        }
    SetTargetCharacter(next);
}

void KillerCamera::Enable() {
    // Recorded only when going from off to on: a second Enable would clear the list and find the
    // others already off, leaving Disable nothing to give back.
    if (!on()) {
        tookOver_.clear();
        for (BaseCamera* other : gameObject().GetComponents<BaseCamera>())
            if (other != this && other->enabled()) {
                tookOver_.emplace_back(other);
                other->Disable();
                other->SetEnabled(false);
            }
    }
    SetEnabled(true);
    transform().SetParent(nullptr, true);
}

void KillerCamera::Disable() {
    const bool wasOn = on();
    SetEnabled(false);
    target_.reset();
    if (!wasOn) return;
    for (auto& other : tookOver_)
        if (BaseCamera* c = other.get()) c->Enable();
    tookOver_.clear();
}

void KillerCamera::LateUpdate() {
    CharacterMotor* t = target_.get();
    if (!t) return;
    const glm::vec3 at = t->transform().position();
    // The offsets run along the world axes, so the angle does not turn with the target: one at
    // (10, 0, 5) puts the camera at (7.2, 2.4, 5).
    transform().SetPosition(at - glm::vec3(1, 0, 0) * kSide + glm::vec3(0, 1, 0) * kUp);
    transform().LookAt(at + glm::vec3(0, 1, 0) * kLookUp);
}

}  // namespace game
