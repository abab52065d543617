/*
 * Builds a rig of two transforms, a yawing parent kept on the followed character and a pitched
 * pivot at its shoulder, with the camera hung behind the pivot. LateUpdate adds the look drag to a
 * running total, turns the smoothed total into angles, pulls pivot and camera in from walls, hides
 * the body if the camera is too near and casts the aim ray. That order matters, since the later
 * steps read positions the earlier ones set. Awake must come before OnEnable, which reads the
 * match and builds the rig once.
 */
#include "game/cameras/TPSCamera.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/CharacterMotor.h"
#include "game/input/GameInputController.h"
#include "game/match/GameController.h"
#include "game/util/SmoothDamp.h"
#include "game/character/Characters.h"
#include "game/match/MatchContext.h"

namespace game {

namespace {
// Empty both for a miss and when there is no physics world, so callers treat either as open space.
std::optional<engine::RaycastHit> Cast(glm::vec3 from, glm::vec3 dir, float length, uint32_t mask) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics) return std::nullopt;
    return physics->Raycast(from, dir, length, mask);
}
}  // namespace

void TPSCamera::Enable() {
    SetEnabled(true);
    if (engine::Camera* c = GetComponent<engine::Camera>()) {
        c->fieldOfView = 60;
        c->nearClipPlane = 0.3f;
    }
    isInSniperMode = false;
}

void TPSCamera::Awake() { match_ = &MatchContext::Of(app()); }

void TPSCamera::OnEnable() {
    if (engine::Camera* c = GetComponent<engine::Camera>()) c->nearClipPlane = 0.3f;
    if (GameController* gc = match_->controller()) gc->cameraMode = CameraMode::TPS;
    // A later enable hangs the camera back under the pivot; on the first there is no pivot yet,
    // and BuildRig does the parenting.
    if (pivot) transform().SetParent(pivot);
    if (!rigBuilt_) BuildRig();
}

void TPSCamera::OnDestroy() {
    // The rig hangs apart from the camera (its parent is detached): it goes with it.
    if (pivotParent) engine::GameObject::Destroy(&pivotParent->gameObject());
}

void TPSCamera::BuildRig() {
    rigBuilt_ = true;
    if (GameController* gc = match_->controller()) gc->cameraMode = CameraMode::TPS;
    engine::World& world = gameObject().world();
    pivotParent = &world.Create("TPSCameraPivots")->transform();
    pivot = &world.Create("pivot")->transform();
    const TPSCamSettings& s = currentSettings;
    pivot->SetPosition(pivotParent->position() + pivotParent->right() * s.pivotShoulderLength +
                       pivotParent->up() * s.pivotHeight);
    pivot->SetLocalEulerAngles({s.pivotXAngle, 0, 0});
    startPivotAng = pivot->localEulerAngles().x;
    // A tilt of -5 degrees may read back as 355; it is brought back to -5 because the pitch clamp
    // in LateUpdate subtracts it.
    if (startPivotAng > 180) startPivotAng -= 360;
    pivot->SetParent(pivotParent);
    prevClosestDistance = currentClosestDistance = s.normalDistanceFromPivotToCamera;
    transform().SetParent(pivot);
    pivotParent->SetParent(nullptr);
    pivotParent->SetLocalScale({1, 1, 1});
    transform().SetPosition(pivot->position() - pivot->forward() * s.normalDistanceFromPivotToCamera);
}

void TPSCamera::ToggleModes() {
    SwitchMode(currentSettings.mode == CamMode::TPSnear ? CamMode::TPSnormal : CamMode::TPSnear);
}

void TPSCamera::SwitchMode(CamMode mode) {
    if (currentSettings.normalDistanceFromPivotToCamera == 0) return;
    auto it = std::find_if(SettingsList.begin(), SettingsList.end(), [mode](const TPSCamSettings& s) { return s.mode == mode; });
    // A mode missing from the list leaves the current framing as it was.
    if (it == SettingsList.end()) return;
    currentSettings = *it;
    if (!pivot || !pivotParent) return;
    const float height = pivot->localPosition().y;
    pivot->SetPosition(pivotParent->position() + glm::vec3(0, height, 0) + pivot->right() * currentSettings.pivotShoulderLength);
    glm::vec3 local = pivot->localPosition();
    // The height is set last, in local space, because the sideways step above starts from the old
    // framing's height.
    pivot->SetLocalPosition({local.x, currentSettings.pivotHeight, local.z});
}

void TPSCamera::ToggleSniperMode() {
    if (isInSniperMode)
        ExitSniperMode();
    else
        EnterSniperMode();
}

void TPSCamera::EnterSniperMode() {
    isInSniperMode = true;
    // Going from 60 to 18 degrees magnifies about 3.6 times (tan 30 / tan 9).
    if (engine::Camera* c = GetComponent<engine::Camera>()) c->fieldOfView = 18;
    if (GameInputController* input = GameInputController::instance.get()) input->EnterSniperMode(true);  // finer look
}

void TPSCamera::ExitSniperMode() {
    isInSniperMode = false;
    if (engine::Camera* c = GetComponent<engine::Camera>()) c->fieldOfView = 60;
    if (GameInputController* input = GameInputController::instance.get()) input->EnterSniperMode(false);
}

void TPSCamera::LateUpdate() {
    GameController* gc = match_->controller();
    CharacterMotor* player = gc ? OurCharacter(gc) : nullptr;
    engine::Transform* followed = target_ ? target_ : player ? &player->transform() : nullptr;
    if (!hasSettings || !followed || !pivot || !pivotParent) return;
    const float dt = float(app().time().deltaTime);
    const TPSCamSettings& s = currentSettings;

    glm::vec2 drag = lookDelta.get() ? lookDelta.get()() : glm::vec2(0);
    smallMouseDelta = drag * 0.55f;
    pivotParent->SetPosition(followed->position());
    bigMouseDelta.x += smallMouseDelta.x;

    // Drag beyond a pitch limit is not stored, so reversing answers at once. The pitch
    // carries the pivot's tilt on top of the clamped angle, so the sky limit it can reach
    // is maxBottomAng + pivotXAngle: guarding at maxBottomAng alone would never trigger
    // and an upward drag past the limit would pile up unseen.
    const float e = pivot->localEulerAngles().x;
    const float f = pivot->forward().y;
    // Looking up, the angle reads below 360, so the limit is moved into that range: -85 + 3.28 +
    // 360 + 0.5 = 278.78. The half degree is slack, so that the clamped pitch of 278.28 counts as
    // having reached it.
    const float skyLimit = s.maxBottomAng + s.pivotXAngle + 360 + 0.5f;
    if (f > 0) {
        if (!(e <= skyLimit && smallMouseDelta.y > 0)) bigMouseDelta.y += smallMouseDelta.y;
    } else {
        if (!(e >= s.maxTopAng && smallMouseDelta.y < 0)) bigMouseDelta.y += smallMouseDelta.y;
    }

    // The drag total is smoothed, not the angles; bufSpeed carries the smoothing's velocity from
    // frame to frame.
    glm::vec2 v = SmoothDampVec(prevBigMouseDelta, bigMouseDelta, bufSpeed, smoothTime2, dt);
    prevBigMouseDelta = v * sensitivityMultiplayer;

    const float width = ScreenSize().x;
    // With the 0.55 factor above, a drag across the whole screen width turns the view by 0.55 *
    // 1.38 * 360, about 273 degrees, at a multiplier of 1.
    angX = sensitivityX * (v.x * sensitivityMultiplayer / width * 360);
    glm::vec3 parentEuler = pivotParent->eulerAngles();
    pivotParent->SetEulerAngles({parentEuler.x, angX + startParentAng, parentEuler.z});

    // Divided by the width as well, so equal drags turn equally on both axes; the minus makes an
    // upward drag lower the pitch angle, which looks up.
    angY = sensitivityX * (prevBigMouseDelta.y / width * -360);
    // The starting tilt is taken off here and added back below. With limits of -85 and 75 and both
    // tilts at 3.28, angY runs from -88.28 to 71.72 and the final pitch from -81.72 to 78.28.
    angY = std::clamp(angY, s.maxBottomAng - startPivotAng, s.maxTopAng - startPivotAng);
    glm::vec3 pivotEuler = pivot->localEulerAngles();
    pivot->SetLocalEulerAngles({angY + startPivotAng + s.pivotXAngle, pivotEuler.y, pivotEuler.z});

    // Faced before the collision steps because CameraCollision builds its corner points from the
    // camera's right and up.
    transform().LookAt(pivot->position());
    ShoulderCollision();
    CameraCollision(dt);
    // How near the camera came to our body: to the shoulder pivot, or to the upright line
    // from our feet to the pivot's height (under us while looking steeply up).
    const glm::vec3 at = transform().position(), feet = followed->position();
    // The nearest height on the body's upright line: with the feet at 0 and the pivot at 1.58, a
    // camera at 0.4 is measured from 0.4 and one at 3 from 1.58.
    const float up = std::clamp(at.y - feet.y, 0.0f, s.pivotHeight);
    const float nearBody = std::min(glm::length(at - pivot->position()), glm::length(at - (feet + glm::vec3(0, up, 0))));
    FadeBody(followed, nearBody < s.bodyFadeDistance);
    Aim();
}

// Pulled in to the shoulder the camera would look out from inside our arms: the body then
// shows only as its shadow, and comes back as the camera moves out.
void TPSCamera::FadeBody(engine::Transform* body, bool fade) {
    engine::GameObject* object = body ? &body->gameObject() : nullptr;
    // When the followed body changes, the old one is made whole before the new one is judged.
    // OnDisable passes null, so it restores the body here and goes no further than the next check.
    if (fadedBody_.get() != object) {
        if (engine::GameObject* old = fadedBody_.get(); old && bodyFaded)
            for (engine::MeshRenderer* r : old->GetComponentsInChildren<engine::MeshRenderer>(true)) r->shadowsOnly = false;
        bodyFaded = false;
        fadedBody_ = object;
    }
    // The renderers are walked only when the state changes, not every frame.
    if (!object || fade == bodyFaded) return;
    bodyFaded = fade;
    for (engine::MeshRenderer* r : object->GetComponentsInChildren<engine::MeshRenderer>(true)) r->shadowsOnly = fade;
}

void TPSCamera::ShoulderCollision() {
    const float height = pivot->localPosition().y;
    const glm::vec3 c = pivotParent->position() + glm::vec3(0, height, 0);
    const glm::vec3 right = pivot->right();
    float d = currentSettings.pivotShoulderLength;
    if (auto hit = Cast(c + right * 0.41f, right, currentSettings.pivotShoulderLength, LayerCast))
        d = glm::length(hit->point - c) * 0.8f;
    pivot->SetPosition(c + right * d);
}

void TPSCamera::CameraCollision(float dt) {
    const TPSCamSettings& s = currentSettings;
    const glm::vec3 p = pivot->position();
    const glm::vec3 fwd = pivot->forward();
    desiredPosition = p - fwd * s.normalDistanceFromPivotToCamera;
    currentClosestDistance = s.normalDistanceFromPivotToCamera;
    const glm::vec3 r = transform().right(), u = transform().up();
    const glm::vec3 toCamera = transform().position() - p;
    const float toCameraLength = glm::length(toCamera);
    // Lines to the corners of a 0.6 by 0.36 m rectangle around the wanted place catch a wall edge
    // that a single line to its middle would miss.
    const glm::vec3 corners[] = {desiredPosition - r * 0.3f + u * 0.18f, desiredPosition + r * 0.3f + u * 0.18f,
                                 desiredPosition - r * 0.3f - u * 0.18f, desiredPosition + r * 0.3f - u * 0.18f};
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    for (const glm::vec3& corner : corners) {
        if (!physics) break;
        auto hit = physics->Linecast(p, corner, LayerCast);
        if (!hit) continue;
        // The hit's distance measured along the line from the pivot to the camera.
        float along = toCameraLength > 1e-5f ? std::abs(glm::dot(hit->point - p, toCamera / toCameraLength))
                                             : glm::length(hit->point - p);
        // The nearest of the four hits wins; with no hit the full distance stays.
        if (along < currentClosestDistance) currentClosestDistance = along;
    }
    closestDistance = SmoothDamp(prevClosestDistance, currentClosestDistance, distanceVel, s.camDistanceSpeed, dt);
    prevClosestDistance = currentClosestDistance;

    const glm::vec3 target = p - fwd * closestDistance;
    const bool movingOut = glm::length(transform().position() - p) < glm::length(target - p);
    // Moving in is smoothed over 0.1 and moving out over 0.3, so the camera leaves a wall quickly
    // and drifts back gently.
    transform().SetPosition(SmoothDampVec(transform().position(), target, relVel, movingOut ? 0.3f : 0.1f, dt));
    if (engine::Camera* c = GetComponent<engine::Camera>())
        c->nearClipPlane = std::clamp(closestDistance * 0.3f / s.normalDistanceFromPivotToCamera, 0.05f, 0.3f);
    // The camera has moved since the first LookAt, and Aim needs its final facing.
    transform().LookAt(p);
}

void TPSCamera::Aim() {
    // A point 10 m along the view axis is enough to give the character a direction; the weapons'
    // point comes from the ray below.
    const glm::vec3 lookPoint = transform().position() + transform().forward() * 10.0f;
    if (auto& sink = lookPointSink.get()) sink(lookPoint, currentSettings.mode);
    glm::vec3 origin, dir;
    ScreenRay(AimScreenPosition(), origin, dir);
    auto hit = Cast(origin, dir, kAimDistance, LayerCast);
    // A miss still yields a point, at the ray's far end, so the weapons have something to aim at
    // under open sky.
    bulletTargetPoint = hit ? hit->point : origin + dir * kAimDistance;
}

}  // namespace game
