#include "game/cameras/FPSCamera.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/CharacterLayers.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/input/GameInputController.h"
#include "game/match/GameController.h"
#include "game/util/SmoothDamp.h"
#include "net/client/NetworkView.h"

namespace game {

void FPSCamera::Awake() { instance.Set(this); }
void FPSCamera::OnDestroy() { instance.Release(this); }

void FPSCamera::OnEnable() {
    if (GameController* gc = GameController::instance.get()) gc->cameraMode = CameraMode::FPS;
    if (auto* lens = GetComponent<engine::Camera>()) {
        savedCulling_ = lens->cullingMask;
        lens->cullingMask &= ~engine::LayerBit(CharacterLayers::kFPSInvisible);
        lens->nearClipPlane = 0.05f;
    }
    camInitAng = -1;  // anchor again to where the character faces
    EnterSniperMode(false);
}

void FPSCamera::OnDisable() {
    EnterSniperMode(false);
    if (auto* lens = GetComponent<engine::Camera>()) lens->cullingMask = savedCulling_;
    if (GameController* gc = GameController::instance.get(); gc && gc->cameraMode == CameraMode::FPS)
        gc->cameraMode = CameraMode::TPS;
}

void FPSCamera::Enable() { SetEnabled(true); }
void FPSCamera::Disable() { SetEnabled(false); }

void FPSCamera::EnterSniperMode(bool on) {
    isInSniperMode = on;
    if (GameInputController* input = GameInputController::instance.get()) input->EnterSniperMode(on);
    if (auto* lens = GetComponent<engine::Camera>()) lens->fieldOfView = on ? sniperFieldOfView : normalFieldOfView;
    smoothK = on ? sniperSmoothTimeK : normalSmoothTimeK;
}

void FPSCamera::LateUpdate() {
    CharacterMotor* self = OurCharacter();
    GameInputController* input = GameInputController::instance.get();
    if (!self || !input) return;
    const float dt = float(app().time().deltaTime);
    if (camInitAng < 0) {
        initYaw = self->transform().eulerAngles().y - input->moveOffset.x;
        camInitAng = 0;
        moveOffset = {input->moveOffset.x, input->moveOffset.y, 0};
    }
    const glm::vec3 target{input->moveOffset.x, input->moveOffset.y, 0};
    const float smooth = std::max(0.0001f, dt * smoothK);
    for (int i = 0; i < 2; ++i) moveOffset[i] = SmoothDamp(moveOffset[i], target[i], prevMoveOffset[i], smooth, dt);
    const float yaw = initYaw + moveOffset.x;
    const float pitch = std::clamp(moveOffset.y, -70.0f, 60.0f);
    if (self->IsAlive()) {
        self->transform().SetEulerAngles({0, yaw, 0});
        self->yAng = pitch;
    }
    const glm::vec3 eye = self->transform().position() + glm::vec3(0, kEyeHeight, 0) + self->transform().forward() * 0.12f;
    transform().SetPosition(eye);
    transform().SetEulerAngles({-pitch, yaw, 0});
    Aim(dt);
}

void FPSCamera::Aim(float dt) {
    bulletTargetPoint = autoShoot.Update(transform().position(), transform().forward(), kAimDistance, kMissDistance, dt);
    CharacterMotor* self = OurCharacter();
    auto* weapons = self ? self->GetComponent<PlayerWeaponManager>() : nullptr;
    if (weapons && !weapons->aimOverride) {
        weapons->bulletTargetPoint = bulletTargetPoint;
        weapons->hasBulletTargetPoint = true;
    }
}

float AutoShootAim::Fill(float delaySeconds) const {
    return delaySeconds <= 0 ? 1.0f : std::clamp(aimDelay / delaySeconds, 0.0f, 1.0f);
}

glm::vec3 AutoShootAim::Update(glm::vec3 origin, glm::vec3 dir, float maxDistance, float missDistance, float dt) {
    CharacterMotor* self = OurCharacter();
    auto* weapons = self ? self->GetComponent<PlayerWeaponManager>() : nullptr;
    glm::vec3 point = origin + dir * missDistance;
    bool onEnemy = false;
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get()) {
        const int32_t own = self ? self->viewId() : 0;
        for (const engine::RaycastHit& hit :
             physics->RaycastAll(origin, dir, maxDistance, ~engine::LayerBit(CharacterLayers::kPlayer),
                                 engine::QueryTriggerInteraction::Collide)) {
            auto* view = hit.gameObject ? hit.gameObject->GetComponentInParent<net::NetworkView>() : nullptr;
            if (view && view->viewId() == own) continue;  // our own head and body
            point = hit.point;
            if (self && hit.gameObject && hit.gameObject->CompareTag("BodyPart") &&
                hit.gameObject->GetComponent<BodyPartDmgReceiver>())
                if (auto* other = hit.gameObject->GetComponentInParent<CharacterMotor>())
                    onEnemy = other != self && other->IsAlive() && (other->team != self->team || other->team == TeamID::None);
            break;
        }
    }
    BaseWeaponScript* gun = weapons ? weapons->currentWeapon() : nullptr;
    const float delay = gun ? gun->gunInfo.current().autoShootAimDelay : 0;
    const bool on = weapons && weapons->autoShoot && self && self->IsAlive();
    if (onEnemy) {
        hasTarget = true;
        aimDelay = std::min(aimDelay + dt, delay);
        if (on && aimDelay >= delay && !self->isNowShooting) self->StartShoot(0);
    } else {
        if (hasTarget && on && self->isNowShooting) self->StopShooting();
        hasTarget = false;
        aimDelay = std::max(0.0f, aimDelay - dt);
    }
    return point;
}

}  // namespace game
