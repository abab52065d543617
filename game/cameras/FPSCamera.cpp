/*
 * Shows the world through our character's eyes and aims its weapon along the view. Each LateUpdate
 * smooths the input's look offset into yaw and pitch, turns the living character and bends its
 * spine, then poses the camera, and casts the aim ray last so that it starts from this frame's
 * pose. The point found goes to the weapon manager unless an aim override is set, and the same
 * cast runs the auto-shoot timer. Enabling and disabling also switch the match's camera mode, the
 * culling mask and the zoom.
 */
#include "game/cameras/FPSCamera.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/BoneAdjusters.h"
#include "game/character/CharacterLayers.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/input/GameInputController.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/util/SmoothDamp.h"
#include "net/client/NetworkView.h"

namespace game {

void FPSCamera::Awake() {
    // OnEnable and OnDisable use match_ without a check, so this has to run before them.
    match_ = &MatchContext::Of(app());
    instance.Set(this);
}
void FPSCamera::OnDestroy() { instance.Release(this); }

void FPSCamera::OnEnable() {
    if (GameController* gc = match_->controller()) gc->cameraMode = CameraMode::FPS;
    if (auto* lens = GetComponent<engine::Camera>()) {
        // Saved before the bit is cleared, because OnDisable puts this mask back.
        savedCulling_ = lens->cullingMask;
        lens->cullingMask &= ~engine::LayerBit(CharacterLayers::kFPSInvisible);
        lens->nearClipPlane = 0.05f;
    }
    camInitAng = -1;  // anchor again to where the character faces
    EnterSniperMode(false);
}

void FPSCamera::OnDisable() {
    EnterSniperMode(false);
    if (CharacterMotor* self = OurCharacter()) self->yAng = 0;  // the others see us stand straight again
    if (auto* lens = GetComponent<engine::Camera>()) lens->cullingMask = savedCulling_;
    // Goes back to third person only if the mode is still ours, so a mode set elsewhere in the
    // meantime survives.
    if (GameController* gc = match_->controller(); gc && gc->cameraMode == CameraMode::FPS)
        gc->cameraMode = CameraMode::TPS;
}

void FPSCamera::Enable() { SetEnabled(true); }
void FPSCamera::Disable() { SetEnabled(false); }

// The flag, the input's scope state, the field of view and the smoothing change together here;
// setting isInSniperMode directly would leave the rest behind.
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
        // Chosen so that the first yaw equals the character's: facing 90 with an input offset of
        // 30 gives initYaw 60, and 60 + 30 is 90 again.
        initYaw = self->transform().eulerAngles().y - input->moveOffset.x;
        camInitAng = 0;
        moveOffset = {input->moveOffset.x, input->moveOffset.y, 0};
    }
    const glm::vec3 target{input->moveOffset.x, input->moveOffset.y, 0};
    // The smoothing time is counted in frames: at 60 frames a second 1.5 gives 0.025 s. The floor
    // keeps it above zero when dt is 0.
    const float smooth = std::max(0.0001f, dt * smoothK);
    for (int i = 0; i < 2; ++i) moveOffset[i] = SmoothDamp(moveOffset[i], target[i], prevMoveOffset[i], smooth, dt);
    const float yaw = initYaw + moveOffset.x;
    // Positive pitch looks up, so the limits are 60 degrees up and 70 down. Only the result is
    // clamped, not the input's offset.
    const float pitch = std::clamp(moveOffset.y, -70.0f, 60.0f);
    if (self->IsAlive()) {
        self->transform().SetEulerAngles({0, yaw, 0});
        self->yAng = -pitch;  // the spine's bend: positive bends forward, to look down
        BendOurSpine(*self);
    }
    // On the seat of the gun in hand, whose frame pitches with the look about the spine, as
    // the upper body holding the gun does. The camera takes the seat's pose each frame rather
    // than hanging under our character, which may go while the camera stays.
    PlayerWeaponManager* weapons = self->GetComponent<PlayerWeaponManager>();
    engine::GameObject* seat = weapons ? weapons->FPSCameraPosition() : nullptr;
    if (seat && weapons->fpsPivotsContainer) {
        // The container is pitched before the seat's pose is read, or the camera would show the
        // previous frame's look.
        weapons->fpsPivotsContainer->transform().SetLocalEulerAngles({-pitch, 0, 0});
        transform().SetPositionAndRotation(seat->transform().position(), seat->transform().rotation());
    } else {
        // With no gun seat the camera sits at a fixed eye point in the character's frame and takes
        // the look angles directly.
        transform().SetPosition(self->transform().TransformPoint(PlayerWeaponManager::kEyes));
        transform().SetEulerAngles({-pitch, yaw, 0});
    }
    Aim(dt);
}

// Our own body's spine has no bender of its own (copies bend by the stream): while we look
// through the eyes, the arms and the gun bend with the look so they stay in view.
void FPSCamera::BendOurSpine(CharacterMotor& self) {
    // The cached spine is looked up again when it is gone or belongs to another character.
    if (!spine_ || spine_->GetComponentInParent<CharacterMotor>() != &self)
        spine_ = engine::Ref<SpineRotation>(self.gameObject().GetComponentInChildren<SpineRotation>(true));
    SpineRotation* spine = spine_.get();
    // An active SpineRotation does its own bending, and bending here as well would double it.
    if (!spine || spine->isActiveAndEnabled()) return;
    engine::Transform& t = spine->transform();
    const engine::Transform* parent = t.parent();
    const glm::vec3 axis = glm::normalize(parent ? parent->TransformDirection(spine->axis) : spine->axis);
    // The bend is added to the rotation the spine has now, so it relies on the pose being written
    // afresh each frame; otherwise the bends would add up.
    t.SetRotation(glm::angleAxis(glm::radians(self.yAng), axis) * t.rotation());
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
    // An aimDelay of 0.1 s out of 0.4 s fills a quarter.
    return delaySeconds <= 0 ? 1.0f : std::clamp(aimDelay / delaySeconds, 0.0f, 1.0f);
}

glm::vec3 AutoShootAim::Update(glm::vec3 origin, glm::vec3 dir, float maxDistance, float missDistance, float dt) {
    CharacterMotor* self = OurCharacter();
    auto* weapons = self ? self->GetComponent<PlayerWeaponManager>() : nullptr;
    glm::vec3 point = origin + dir * missDistance;
    bool onEnemy = false;
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get()) {
        const int32_t own = self ? self->viewId() : 0;
        // The first hit that is not our own body decides both the point and the target, so a wall
        // in front hides an enemy. This relies on the hits coming nearest first.
        for (const engine::RaycastHit& hit :
             physics->RaycastAll(origin, dir, maxDistance, ~engine::LayerBit(CharacterLayers::kPlayer),
                                 engine::QueryTriggerInteraction::Collide)) {
            auto* view = hit.gameObject ? hit.gameObject->GetComponentInParent<net::NetworkView>() : nullptr;
            if (view && view->viewId() == own) continue;  // our own head and body
            point = hit.point;
            // An enemy is a living character other than us, hit on a tagged body part with a
            // damage receiver, and on another team; with TeamID::None everybody counts.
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
        // For a delay of 0.25 s and frames of 0.1 s the timer goes 0.1, 0.2, 0.25, and shooting
        // starts on the third frame. It also runs with auto-shoot off; only the start of shooting
        // depends on that switch.
        aimDelay = std::min(aimDelay + dt, delay);
        if (on && aimDelay >= delay && !self->isNowShooting) self->StartShoot(0);
    } else {
        // hasTarget still holds the previous update's answer, so fire is stopped just once, as the
        // aim leaves an enemy. Shooting started while aiming at nobody carries on.
        if (hasTarget && on && self->isNowShooting) self->StopShooting();
        hasTarget = false;
        // The timer drains instead of resetting: 0.2 s on target and 0.05 s off it leave 0.15 s.
        aimDelay = std::max(0.0f, aimDelay - dt);
    }
    return point;
}

}  // namespace game
