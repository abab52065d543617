/*
 * Flies the plane by setting its rotation and velocity outright instead of applying forces. While
 * Flying() holds, each physics step applies the stick and levelling, then the rudder, then Move,
 * then the yaw from banking. Sitting and leaving switch the body between free and kinematic
 * through EnablePhysics, and Flying() reads that state back, so it also decides whether steps run
 * at all. Move tests for a hard impact before it commits the new velocity.
 */
#include "game/vehicles/PlaneController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterLayers.h"
#include "game/character/CharacterMotor.h"
#include "game/vehicles/PlaneCarController.h"
#include "game/vehicles/VehicleEffects.h"
#include "game/vehicles/VehicleLayers.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

constexpr glm::vec3 kWorldUp{0, 1, 0};

// The shortest turn taking direction a onto direction b (both unit length).
glm::quat FromTo(glm::vec3 a, glm::vec3 b) {
    const float d = glm::dot(a, b);
    if (d > 0.99999f) return {1, 0, 0, 0};
    // Opposite directions have no single shortest axis, so a half turn about y is chosen.
    if (d < -0.99999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    const glm::vec3 axis = glm::cross(a, b);
    // One plus the cosine with the cross product, once normalised, is the wanted turn: from x to y
    // it is (1, 0, 0, 1), which becomes 90 degrees about z.
    return glm::normalize(glm::quat(1 + d, axis.x, axis.y, axis.z));
}

// Walks up the parents, so a collider on a child counts as part of the vehicle; a null object is
// within nothing.
bool Within(const engine::GameObject* o, const engine::GameObject& root) {
    for (const engine::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

}  // namespace

void PlaneController::Awake() {
    Vehicle::Awake();
    rb = GetComponent<engine::Rigidbody>();
}

void PlaneController::Start() {
    Vehicle::Start();
    if (engine::Rigidbody* body = rb.get()) body->SetUseGravity(false);
    DisablePhysics();  // parked until a driver comes
    if (IsMine()) SettleOnGround();
    if (propeller) propeller->SetEnabled(false);
}

bool PlaneController::Flying() const {
    engine::Rigidbody* body = rb.get();
    return body && !body->isKinematic() && myDriver && Alive() && !crashed;
}

// The throttle target drops to -0.01 when a driver leaves, so the blend can end below zero; the
// floor keeps the speed from going negative.
float PlaneController::speed() const { return std::max(bufLiftForce, 0.0f) * m_MovementSpeed; }

void PlaneController::FixedUpdate() {
    if (Flying()) FlightStep(float(app().time().fixedDeltaTime));
}

void PlaneController::FlightStep(float dt) {
    Stick(dt);
    // Multiplying from the left turns about the world's up, so the rudder changes the heading but
    // not how steeply the nose points.
    if (rudder != 0) Rotate(glm::angleAxis(glm::radians(kRudderRate * dt * rudder), kWorldUp) * transform().rotation());
    Move(transform().forward(), false, false, dt);
    if (crashed) return;
    // A banked plane turns by itself, the same amount each step.
    const glm::vec3 up = transform().up();
    glm::vec3 flatRight = transform().right();
    flatRight.y = 0;
    if (glm::dot(flatRight, flatRight) > 1e-6f) {
        // With a level nose, b is the sine of the bank: at 30 degrees it is 0.5, giving 0.33 × 0.5
        // = 0.165 degrees toward the lower wing. Upside down the flattened right side has swapped
        // over, and s restores the turn to the side the up vector leans to.
        const float s = up.y >= 0 ? 1.0f : -1.0f;
        const float b = glm::dot(up, glm::normalize(flatRight));
        Rotate(glm::angleAxis(glm::radians(m_YawSensibilityOnRoll * s * b), kWorldUp) * transform().rotation());
    }
}

void PlaneController::Stick(float dt) {
    const float x = delta.x, y = delta.y;
    if (y != 0) AddPitch(y, dt);
    // A positive turn about the nose lifts the right wing, so the sign is flipped to make a stick
    // to the right lower it.
    if (x != 0) AddRoll(-x, false, dt);
    switch (m_ResetOrientationMethod) {
        case EResetOrientationMethod::AllAxis:
            if (x != 0 || y != 0) {
                m_ResetAllAxisTimer = 0;
            } else {
                // Levelling starts once the stick has been centred for longer than the wait, 1 s
                // by default; any input on either axis restarts it.
                if (m_ResetAllAxisTimer > m_ResetAllAxisTimeToWait) ResetOrientation(dt);
                m_ResetAllAxisTimer += dt;
            }
            break;
        // Here the axes have separate timers, so holding a roll does not delay levelling the
        // pitch.
        case EResetOrientationMethod::PerAxis:
            if (y != 0) {
                m_ResetPitchAxisTimer = 0;
            } else {
                if (m_ResetPitchAxisTimer > m_ResetPitchAxisTimeToWait) ResetPitch(dt);
                m_ResetPitchAxisTimer += dt;
            }
            if (x != 0) {
                m_ResetRollAxisTimer = 0;
            } else {
                if (m_ResetRollAxisTimer > m_ResetRollAxisTimeToWait) ResetRoll(dt);
                m_ResetRollAxisTimer += dt;
            }
            break;
        case EResetOrientationMethod::None: break;
    }
}

// Normalising on each write stops the rounding errors of many small turns from building up in the
// rotation.
void PlaneController::Rotate(glm::quat worldRotation) { transform().SetRotation(glm::normalize(worldRotation)); }

void PlaneController::AddPitch(float amount, float dt) {
    // At 60 degrees per second and a 0.02 s step, full stick turns 1.2 degrees.
    const float deg = dt * m_RotationSpeed * amount;
    Rotate(glm::angleAxis(glm::radians(deg), transform().right()) * transform().rotation());
}

void PlaneController::AddRoll(float amount, bool dodge, float dt) {
    const float deg = dt * (dodge ? m_DodgeRollSpeed : m_RotationSpeed) * amount;
    Rotate(glm::angleAxis(glm::radians(deg), transform().forward()) * transform().rotation());
}

void PlaneController::ResetOrientation(float dt) {
    glm::vec3 flat = transform().forward();
    flat.y = 0;
    if (glm::dot(flat, flat) < 1e-6f) return;  // straight up or down: no heading to keep
    const glm::quat target = engine::Transform::LookRotation(glm::normalize(flat), kWorldUp);
    // Using dt as the weight closes a share of what remains, so levelling eases out: at 0.02 s a
    // 40 degree tilt loses 0.8 degrees in the first step and less in each later one.
    Rotate(glm::slerp(transform().rotation(), target, std::clamp(dt, 0.0f, 1.0f)));
}

void PlaneController::ResetPitch(float dt) {
    const glm::vec3 nose = transform().forward();
    glm::vec3 flat = nose;
    flat.y = 0;
    if (glm::dot(flat, flat) < 1e-6f) return;
    // Turns the nose onto its own horizontal projection, which keeps the heading and leaves the
    // bank to ResetRoll.
    const glm::quat target = FromTo(nose, glm::normalize(flat)) * transform().rotation();
    Rotate(glm::slerp(transform().rotation(), target, std::clamp(dt, 0.0f, 1.0f)));
}

void PlaneController::ResetRoll(float dt) {
    // Up crossed with the nose is the level right-hand direction for the current pitch. It
    // vanishes when the nose points straight up or down, where no bank can be defined.
    const glm::vec3 flatRight = glm::cross(kWorldUp, transform().forward());
    if (glm::dot(flatRight, flatRight) < 1e-6f) return;
    const glm::quat target = FromTo(transform().right(), glm::normalize(flatRight)) * transform().rotation();
    Rotate(glm::slerp(transform().rotation(), target, std::clamp(dt, 0.0f, 1.0f)));
}

// Replaces the velocity each step, so no momentum or sideways drift carries over. In a 0.02 s step
// the throttle closes 10% of its gap while the target is above 0 and 1% otherwise. The direction
// need not be unit length; a zero one leaves the velocity as it was, though the throttle has
// already been blended.
void PlaneController::Move(glm::vec3 direction, bool sprint, bool dodge, float dt) {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    // The engine spools up ten times faster than it winds down.
    bufLiftForce = glm::mix(bufLiftForce, liftForce, std::clamp(dt * (liftForce > 0 ? kSpoolUp : kSpoolDown), 0.0f, 1.0f));
    float v = dodge ? m_DodgeMovementSpeed : bufLiftForce * m_MovementSpeed;
    if (sprint) v *= m_SprintScale;
    if (glm::dot(direction, direction) < 1e-8f) return;
    const glm::vec3 velocity = glm::normalize(direction) * v;
    if (HitsHard(velocity, dt)) {
        // Into the ground (or a wall) too fast: the owner wrecks it, and every client sees it.
        body->SetVelocity(glm::vec3(0));
        ApplyDamage(std::max(maxHP, 1.0f), myDriver ? myDriver->viewId() : 0);
        return;
    }
    body->SetVelocity(velocity);
    // Steering writes the rotation itself, so spin picked up from contacts is cleared.
    body->SetAngularVelocity(glm::vec3(0));
}

// A new plane stands on its wheels where it was put down: parked, it is held where it is
// and would otherwise hang at the height it was spawned at.
void PlaneController::SettleOnGround() {
    auto* physics = engine::PhysicsWorld::Get();
    if (!physics) return;
    constexpr float kReach = 3;
    // Starting 1 m up still finds ground slightly above the plane's origin, and the 4 m ray then
    // reaches 3 m below it. A hit at 2.5 m lowers the plane by 1.5 m.
    const glm::vec3 from = transform().position() + glm::vec3(0, 1, 0);
    const uint32_t mask = ~(engine::LayerBit(CharacterLayers::kPlayer) | engine::LayerBit(CharacterLayers::kBodyPart) |
                            engine::LayerBit(VehicleLayers::kVehicle));
    bool found = false;
    float nearest = 0;
    // The nearest hit is picked by hand, skipping the plane's own colliders.
    for (const engine::RaycastHit& hit : physics->RaycastAll(from, {0, -1, 0}, kReach + 1, mask))
        if (!Within(hit.gameObject, gameObject()) && (!found || hit.distance < nearest)) {
            found = true;
            nearest = hit.distance;
        }
    if (found) transform().SetPosition(from - glm::vec3(0, nearest, 0));
}

// Whether this step's move meets something solid faster than kCrashSpeed across its face.
bool PlaneController::HitsHard(glm::vec3 velocity, float dt) {
    const float v = glm::length(velocity);
    auto* physics = engine::PhysicsWorld::Get();
    auto* box = GetComponent<engine::BoxCollider>();
    // The speed across a face cannot exceed the whole speed, so slower moves need no ray.
    if (v < kCrashSpeed || !physics || !box) return false;
    const glm::vec3 dir = velocity / v;
    const glm::vec3 local = glm::abs(glm::inverse(transform().rotation()) * dir);
    // The dot product is the distance from the box's centre to its farthest extent along the move.
    // With half sizes (4, 1, 3), flying along the nose at 10 m/s for 0.02 s, the ray is 3 + 0.3 +
    // 0.05 = 3.35 m long.
    const float reach = glm::dot(local, box->size() * 0.5f) + v * dt * 1.5f + 0.05f;
    const glm::vec3 from = transform().TransformPoint(box->center());
    const uint32_t mask = ~(engine::LayerBit(CharacterLayers::kPlayer) | engine::LayerBit(CharacterLayers::kBodyPart));
    for (const engine::RaycastHit& hit : physics->RaycastAll(from, dir, reach, mask)) {
        if (Within(hit.gameObject, gameObject())) continue;
        // Only the part of the speed that goes into the face counts: descending at 10 m/s onto
        // flat ground, a 30 degree path gives 5 and lands, while 45 degrees gives about 7.1 and
        // wrecks.
        if (-glm::dot(velocity, hit.normal) > kCrashSpeed) return true;
    }
    return false;
}

// ---- physics switch -----------------------------------------------------------------------

// A free body without gravity on the client that flies it; kinematic everywhere else, and
// where it is parked: an abandoned plane hangs where it was left.
void PlaneController::EnablePhysics(bool enable) {
    physicsOn = enable;
    if (engine::Rigidbody* body = rb.get()) {
        body->SetIsKinematic(!enable || selectedForEditing || crashed);
        body->SetUseGravity(false);
        body->SetConstraints(engine::kFreezeRotation);
    }
    if (enable && IsMine()) {
        // Cancelling the earlier timer keeps at most one pending. When it fires, DisablePhysics
        // does nothing if a driver sits, so it parks only an empty plane.
        if (shutOff_) CancelInvoke(shutOff_);
        shutOff_ = Invoke([this] {
            shutOff_ = 0;
            DisablePhysics();
        }, kPhysicsOffSeconds);
    }
}

void PlaneController::OnOwnerTransfer(bool hasBecomeClone) {
    // Goes further than the base class: a plane gained without a driver is parked too.
    if (hasBecomeClone || !myDriver) EnablePhysics(false);
}

// ---- seats --------------------------------------------------------------------------------

void PlaneController::OnPlayerSitMeRPC(int32_t playerViewId) {
    Vehicle::OnPlayerSitMeRPC(playerViewId);
    if (IsMine() && shutOff_) {
        CancelInvoke(shutOff_);
        shutOff_ = 0;
    }
    CharacterMotor* d = myDriver.get();
    if (!d) return;
    if (propeller) propeller->SetEnabled(true);
    if (auto& sound = VehicleHooks::Get().engineSound) sound(*this, true);
    m_ResetAllAxisTimer = m_ResetPitchAxisTimer = m_ResetRollAxisTimer = 0;
    EnablePhysics(d->isMine());
}

void PlaneController::OnPlayerLeaveMe(CharacterMotor& player) {
    Vehicle::OnPlayerLeaveMe(player);
    liftForce = 0;
    delta = glm::vec2(0);
    rudder = 0;
}

void PlaneController::OnPlayerLeaveMeRPC() {
    Vehicle::OnPlayerLeaveMeRPC();
    liftForce = -0.01f;
    delta = glm::vec2(0);
    rudder = 0;
    if (propeller) propeller->SetEnabled(false);
    if (auto& sound = VehicleHooks::Get().engineSound) sound(*this, false);
    if (IsMine()) EnablePhysics(false);
    // Once the seat is empty, a stop call is accepted only from the vehicle's controller, so
    // leaving stops the gun by itself.
    if (gunController.stopShooting) gunController.stopShooting();
}

// ---- destruction --------------------------------------------------------------------------

void PlaneController::RunDestruction() {
    VehicleDestroyed.Invoke(this);
    // From here Flying() is false, UpdateHp ignores new values and OnDestroy does not announce the
    // loss again.
    crashed = true;
    if (CharacterMotor* d = myDriver.get(); d && d->isMine())
        if (auto& out = VehicleHooks::Get().getOutLocalDriver) out(*this);
    if (propeller) propeller->SetEnabled(false);
    if (auto& s = VehicleHooks::Get().crashSound) s(*this);
    if (engine::Rigidbody* body = rb.get(); body && !body->isKinematic()) body->SetVelocity(glm::vec3(0));
    Invoke(
        [this] {
            const glm::vec3 at = FumePivot ? FumePivot->transform().position() : transform().position();
            VehicleEffects::Explosion(at, 2.3);
            if (auto& s = VehicleHooks::Get().explosionSound) s(*this, at);
        },
        1e-6);
    RemoveWreckAfter(2.5);
}

}  // namespace game
