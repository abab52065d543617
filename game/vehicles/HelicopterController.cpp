/*
 * Turns stick, lift and strafe inputs into flight on the driver's client, and decides on each
 * client whether the body is simulated or kinematic. Update calls FlightStep only while Flying
 * holds, and that step eases the inputs and writes rotation and velocity directly. EnablePhysics
 * works from the current driver and ownership, so it is called again whenever a seat or the owner
 * changes. Once destruction sets crashed, flight stops and later EnablePhysics calls leave the
 * wreck's rotation constraints alone.
 */
#include "game/vehicles/HelicopterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterMotor.h"
#include "game/util/Headings.h"
#include "game/vehicles/PlaneCarController.h"
#include "game/vehicles/VehicleEffects.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

float HeadingOf(const engine::Transform& t) { return HeadingDegrees(t.forward()); }

// The product applies from right to left: bank about the nose, then pitch, then heading about
// world up. Tilting therefore never disturbs the heading. Positive pitch lowers the nose.
glm::quat Pose(float headingDegrees, float pitchDegrees, float bankDegrees) {
    return glm::angleAxis(glm::radians(headingDegrees), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(bankDegrees), glm::vec3(0, 0, 1));
}

}  // namespace

void HelicopterController::Awake() {
    Vehicle::Awake();
    rb = GetComponent<engine::Rigidbody>();
    heading = HeadingOf(transform());
}

void HelicopterController::Start() {
    Vehicle::Start();
    heading = HeadingOf(transform());
    // False means "not flown from here", not "kinematic": an undriven helicopter is still
    // simulated by its owner.
    EnablePhysics(false);
    if (rotor) rotor->SetEnabled(false);
}

engine::GameObject* HelicopterController::CamTarget() const {
    return camPivot ? camPivot.get() : &const_cast<HelicopterController*>(this)->gameObject();
}

engine::GameObject* HelicopterController::CamLookPoint() const {
    return camLookPoint ? camLookPoint.get() : CamTarget();
}

// A free body alone is not enough, as the owner of an undriven helicopter has one too, hence the
// driver test. On an owner's client with a remote driver the body is kinematic, so only the
// driver's side flies.
bool HelicopterController::Flying() const {
    engine::Rigidbody* body = rb.get();
    return body && !body->isKinematic() && myDriver && Alive() && !crashed;
}

void HelicopterController::Update() {
    Vehicle::Update();
    if (Flying()) FlightStep(float(app().time().deltaTime));
}

void HelicopterController::FlightStep(float dt) {
    // At 60 frames per second this is about 0.067 of the remaining way. The cap takes effect from
    // a quarter of a second up, so a long frame lands on the input instead of overshooting it.
    const float k = std::min(dt * kSmoothing, 1.0f);
    liftForceLelp = glm::mix(liftForceLelp, liftForce, k);
    deltaX = glm::mix(deltaX, delta.x, k);
    // Wraps 370 to 10. fmod keeps the sign, so turning left can leave a negative heading, which
    // describes the same direction.
    heading = std::fmod(heading + rotationSpeed * dt * deltaX, 360.0f);
    deltaY = glm::mix(deltaY, delta.y, k);
    strafeLelp = glm::mix(strafeLelp, strafe, k);
    // Pitch and bank are set, not added: with the stick centred the helicopter levels.
    const float pitch = deltaY >= 0 ? deltaY * kForwardTilt : deltaY * kBackTilt;
    // Turning and strafing share one bank limit: 0.8 plus 0.6 is clamped to 1 and gives 29
    // degrees, not 41.
    const float bank = std::clamp(deltaX + strafeLelp, -1.0f, 1.0f) * kBank;
    const glm::quat pose = Pose(heading, pitch, -bank);
    transform().SetRotation(pose);
    const glm::vec3 f = pose * glm::vec3(0, 0, 1);
    // A strafe slides along the flat right, as fast as the stick drives forward.
    const glm::vec3 side = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0)) * glm::vec3(1, 0, 0) *
                           (strafeLelp * horizSpeed * std::cos(glm::radians(kBank)));
    if (engine::Rigidbody* body = rb.get()) {
        // Only the horizontal part of the tilted nose drives it, so at full forward stick a
        // horizSpeed of 5 yields 5 × cos 29°, about 4.4. Height depends on the lift input alone,
        // however far the nose dips.
        body->SetVelocity(glm::vec3(f.x * deltaY * horizSpeed, liftForceLelp * vertSpeed, f.z * deltaY * horizSpeed) + side);
        body->SetAngularVelocity(glm::vec3(0));
    }
}

// ---- physics switch -----------------------------------------------------------------------

// The body is free where the helicopter is owned (an undriven one falls and stands on its
// skids) and on the driver's client; kinematic elsewhere. The driver's client sets the
// velocity each frame, vertical part included, so gravity stays off while it flies: with it,
// every step would pull the hover down a little.
void HelicopterController::EnablePhysics(bool enable) {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    CharacterMotor* d = myDriver.get();
    const bool flownHere = d && d->isMine() && enable;
    // With no driver the owner simulates; with a remote driver the owner goes kinematic and yields
    // to the stream. Selection for editing overrides both cases.
    const bool simulated = !selectedForEditing && (enable || (IsMine() && !(d && !d->isMine())));
    body->SetIsKinematic(!simulated);
    body->SetUseGravity(simulated && !flownHere);
    // In flight all rotation is frozen because FlightStep sets it; otherwise only yaw stays free,
    // which keeps the body upright. A crashed wreck is skipped so that the freedom given by the
    // blast survives a late seat or owner change.
    if (!crashed)
        body->SetConstraints(flownHere ? engine::kFreezeRotation : engine::kFreezeRotationX | engine::kFreezeRotationZ);
}

void HelicopterController::OnOwnerTransfer(bool hasBecomeClone) {
    (void)hasBecomeClone;
    // The answer comes from who drives, not from the flag: a new owner who isn't the driver must
    // not start flying.
    CharacterMotor* d = myDriver.get();
    EnablePhysics(d && d->isMine());
}

// ---- seats --------------------------------------------------------------------------------

void HelicopterController::OnPlayerSitMeRPC(int32_t playerViewId) {
    Vehicle::OnPlayerSitMeRPC(playerViewId);
    CharacterMotor* d = myDriver.get();
    if (!d) return;
    // The stream may have turned this copy while heading stood still, so it is read afresh;
    // otherwise the first flight step would snap back to an old direction.
    heading = HeadingOf(transform());
    delta = glm::vec2(0);
    deltaX = deltaY = liftForce = liftForceLelp = strafe = strafeLelp = 0;
    EnablePhysics(d->isMine());
    if (rotor) rotor->SetEnabled(true);
    if (auto& sound = VehicleHooks::Get().engineSound) sound(*this, true);
}

void HelicopterController::OnPlayerLeaveMeRPC() {
    if (gunController.stopShooting) gunController.stopShooting();
    if (rotor) rotor->SetEnabled(false);
    if (auto& sound = VehicleHooks::Get().engineSound) sound(*this, false);
    // EnablePhysics below reads myDriver, so it has to wait until the base class has dealt with
    // the leaving.
    Vehicle::OnPlayerLeaveMeRPC();
    delta = glm::vec2(0);
    liftForce = strafe = 0;
    EnablePhysics(false);
    if (IsMine()) Level();  // an abandoned helicopter falls, upright
}

// Keeps the heading and drops pitch and bank. This is needed because the lock on those two axes
// would otherwise hold whatever tilt the helicopter had when it was left.
void HelicopterController::Level() {
    heading = HeadingOf(transform());
    transform().SetRotation(Pose(heading, 0, 0));
    if (heliBody) heliBody->transform().SetLocalRotation({1, 0, 0, 0});
    if (engine::Rigidbody* body = rb.get(); body && !body->isKinematic()) body->SetAngularVelocity(glm::vec3(0));
}

// ---- destruction --------------------------------------------------------------------------

void HelicopterController::RunDestruction() {
    VehicleDestroyed.Invoke(this);
    // Set before the driver is put out, so that any EnablePhysics call this causes already sees a
    // wreck.
    crashed = true;
    if (CharacterMotor* d = myDriver.get(); d && d->isMine())
        if (auto& out = VehicleHooks::Get().getOutLocalDriver) out(*this);
    if (rotor) rotor->SetEnabled(false);
    if (auto& s = VehicleHooks::Get().crashSound) s(*this);
    // The tiny delay moves the blast out of this call, after the seat handling above. Every client
    // shows the explosion, but only an owner with a free body throws the wreck.
    Invoke(
        [this] {
            const glm::vec3 at = FumePivot ? FumePivot->transform().position() : transform().position();
            VehicleEffects::Explosion(at, 2.3);
            if (auto& s = VehicleHooks::Get().explosionSound) s(*this, at);
            engine::Rigidbody* body = rb.get();
            if (!IsMine() || !body || body->isKinematic()) return;
            // The blast releases the wreck: it falls, spinning.
            body->SetConstraints(engine::kFreezeNone);
            body->SetUseGravity(true);
            body->SetVelocity(body->velocity() + glm::vec3(0, 4, 0));
            body->SetAngularVelocity(glm::vec3(0.8f, 2.2f, 0.5f));
        },
        1e-6);
    RemoveWreckAfter(2.5);
}

}  // namespace game
