/*
 * Drives a car on the client that owns it and mirrors it on the others. EnablePhysics is the
 * central switch for the body, the kit's parts and the display wheels, and start-up, seat changes
 * and ownership changes all go through it. On the owner, FixedUpdate feeds the inputs to the kit
 * and StreamWrite sends packed samples; on a copy, StreamRead passes them to the smoother and the
 * wheel display. Boosts are requested by a call to all clients and take effect in the handlers
 * registered in Awake.
 */
#include "game/vehicles/CarController.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterMotor.h"
#include "game/character/DamageReceiver.h"
#include "game/character/SmoothMove.h"
#include "game/vehicles/CarCloneAssist.h"
#include "game/vehicles/CarStreamSample.h"
#include "game/vehicles/VehBooster.h"
#include "game/vehicles/VehicleEffects.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

void CarController::Awake() {
    Vehicle::Awake();
    vp = GetComponent<engine::RaycastVehicle>();
    carCloneAssist = GetComponent<CarCloneAssist>();
    // Without a network view the kit and wheel display are still found, but no stream or boost
    // handler is registered.
    if (!view_) return;
    view_->Observe(this);
    // Only the seated driver's client boosts.
    auto fromDriver = [this] {
        // Looked up when the call arrives, not when the handler is registered, so it follows
        // changes of driver. With an empty seat the call is dropped.
        CharacterMotor* d = myDriver.get();
        return d && d->ownerActor() == view_->rpcSender();
    };
    view_->OnRpc("StartBoostR", net::Sender::Anyone, [this, fromDriver] {
        if (fromDriver()) StartBoostR();
    });
    view_->OnRpc("StopBoostR", net::Sender::Anyone, [this, fromDriver] {
        if (fromDriver()) StopBoostR();
    });
}

void CarController::Start() {
    Vehicle::Start();
    if (IsMine()) {
        EnablePhysics(false);  // parked until a driver comes: a free body on its wheels
        // DisablePhysics looks at the seat again, so a driver who sits down within these 1.8
        // seconds keeps the physics on.
        Invoke([this] { DisablePhysics(); }, kIdleOffSeconds);
    } else {
        EnablePhysics(false);
    }
}

engine::Rigidbody* CarController::body() const { return vp ? vp->body() : GetComponent<engine::Rigidbody>(); }

float CarController::speed() const { return std::sqrt(sqrSpeed()); }

float CarController::sqrSpeed() const {
    if (IsMine() && vp) return vp->sqrSpeed();
    // The streamed figure is a single byte, so a copy's squared speed tops out at 255 and speed()
    // at about 16 m/s.
    return carCloneAssist ? carCloneAssist->speed : 0;
}

// ---- driving ------------------------------------------------------------------------------

void CarController::FixedUpdate() {
    if (!IsMine() || !vp) return;
    engine::RaycastVehicle& kit = *vp;
    if (Alive() && myDriver) {
        kit.SetAccel(accel);
        kit.SetBrake(brake);
        kit.SetSteer(steer);
        kit.SetHandBrake(ebrake);
    } else {
        // The last driver's inputs may still be in the fields, so zeros are sent to the kit
        // instead of them.
        kit.SetAccel(0);
        kit.SetBrake(0);
        kit.SetHandBrake(kIdleHandBrake);  // the steering stays where it was
    }
    if (engine::Rigidbody* rb = body(); rb && !rb->isKinematic()) {
        const glm::vec3 v = rb->velocity();
        const float limit = carInfo.maxSpeed;
        // The whole vector is measured and scaled, so a fall or a throw counts toward the limit as
        // well as driving.
        if (glm::dot(v, v) > carInfo.MaxSpeedSqr()) rb->SetVelocity(glm::normalize(v) * limit);
    }
    // RunOverPlayers uses myDriver without testing it, so it may only be called with a driver
    // seated.
    if (myDriver && kit.sqrSpeed() >= kRunOverSqrSpeed) RunOverPlayers();
}

void CarController::LateUpdate() {
    engine::Rigidbody* rb = body();
    // The test is on the body, not on physicsOn, because a parked car that stands on its springs
    // also needs its wheels placed from the kit.
    if (carCloneAssist && rb && !rb->isKinematic()) carCloneAssist->FollowKit();
}

// A car going at least 2 m/s through another player's character hurts it once, credited
// to its driver; after that the two pass through each other.
void CarController::RunOverPlayers() {
    auto* physics = engine::PhysicsWorld::Get();
    auto* box = GetComponent<engine::BoxCollider>();
    if (!physics || !box) return;
    const glm::vec3 center = transform().TransformPoint(box->center());
    // The box grows by 0.15 m on each side and 0.3 m at each end: a footprint of 2 by 4 m is
    // tested as 2.3 by 4.6 m.
    const glm::vec3 half = box->size() * 0.5f + glm::vec3(0.15f, 0.0f, 0.3f);
    for (engine::Collider* c : physics->OverlapBox(center, half, transform().rotation())) {
        engine::GameObject& other = c->gameObject();
        // Climbs from the collider's object to the nearest one tagged Player, or to the top of the
        // hierarchy when there is none, which the tag test below then skips.
        engine::GameObject* root = &other;
        while (root->transform().parent() && root->tag() != "Player") root = &root->transform().parent()->gameObject();
        if (root->tag() != "Player" || root == &myDriver->gameObject()) continue;
        auto* motor = root->GetComponent<CharacterMotor>();
        if (!motor || motor->isMine() || motor->isInCar()) continue;
        // One character can turn up several times in a query, once per collider, and again on
        // later steps; the list stops both.
        if (std::any_of(runOver_.begin(), runOver_.end(), [&](auto& r) { return r.get() == root; })) continue;
        runOver_.push_back(root);
        if (auto* receiver = root->GetComponent<DamageReceiver>())
            receiver->Damage(kRunOverDamage, myDriver->viewId());
    }
}

void CarController::JumpOnPlatform(float speed, glm::vec3 dir) {
    // The push adds to the present velocity, and on the owner FixedUpdate trims the sum if it
    // passes the top speed.
    if (engine::Rigidbody* rb = body(); rb && !rb->isKinematic()) rb->SetVelocity(rb->velocity() + dir * speed);
}

// ---- physics switch -----------------------------------------------------------------------

void CarController::EnablePhysics(bool enable) {
    // `enable` means driven here, which is narrower than simulated. An empty car on its owner's
    // client gets false, so motor, steering and transmission go off, yet it keeps a free body, its
    // suspension and its wheels.
    physicsOn = enable;
    if (carCloneAssist) carCloneAssist->SetEnabled(!enable);
    engine::Rigidbody* rb = body();

    // Who simulates: the driver's client while driven, else the vehicle's controller.
    bool simulated = enable;
    if (!enable) {
        CharacterMotor* d = myDriver.get();
        // A driver from another client makes the body kinematic even where IsMine() holds, so that
        // two clients do not simulate the same car.
        simulated = d ? d->isMine() : IsMine();
    }
    // Overrides both cases above, `enable` = true included, so a vehicle selected for editing is
    // held kinematic and without gravity.
    if (selectedForEditing) simulated = false;
    if (rb) {
        rb->SetIsKinematic(!simulated);
        rb->SetUseGravity(simulated);
    }
    if (engine::RaycastVehicle* kit = vp.get()) {
        using engine::VehiclePart;
        for (VehiclePart part : {VehiclePart::Motor, VehiclePart::Steering, VehiclePart::Transmission,
                                 VehiclePart::FlipControl, VehiclePart::DrivingAssist})
            kit->SetPartEnabled(part, enable);
        // A parked bike is held up too: it stands on its stand.
        kit->SetPartEnabled(VehiclePart::Balance, vehicleType == VehicleType::Moto && simulated);
        // The springs carry a simulated body even when parked, so it stands on its wheels.
        kit->SetPartEnabled(VehiclePart::Suspension, simulated);
        for (int i = 0; i < int(kit->wheels().size()); ++i) kit->SetWheelEnabled(i, simulated);
    }
    if (carCloneAssist) {
        carCloneAssist->OnPhysicsToggle(enable);
        carCloneAssist->StopEngineSound(!enable);
    }
}

void CarController::DisablePhysics() {
    if (!myDriver) EnablePhysics(false);
}

void CarController::OnOwnerTransfer(bool hasBecomeClone) {
    // A client that takes over a car with someone at the wheel leaves the physics alone;
    // OnPlayerSitMeRPC settles that case by whose character the driver is.
    if (hasBecomeClone || !myDriver) EnablePhysics(false);
}

// ---- seats --------------------------------------------------------------------------------

void CarController::OnPlayerSitMeRPC(int32_t playerViewId) {
    Vehicle::OnPlayerSitMeRPC(playerViewId);
    // Read after the base call, since sitting down is what changes the driver. If nobody is seated
    // the physics stays as it was, but AfterSitRpc still runs.
    if (CharacterMotor* d = myDriver.get()) {
        if (!d->isMine()) {
            EnablePhysics(false);
        } else {
            if (auto& sound = VehicleHooks::Get().engineSound) sound(*this, true);
            EnablePhysics(true);
        }
    }
    AfterSitRpc();
}

void CarController::OnPlayerLeaveMeRPC() {
    // Runs ahead of the base call, so an override sees the seat as it was before the driver left.
    BeforeLeaveRpc();
    Vehicle::OnPlayerLeaveMeRPC();
    ebrake = 1;
    accel = brake = 0;
    if (shadow) shadow->SetActive(false);
    // Once the seat is empty this stops the drive but keeps the owner's body simulated, so a car
    // left at speed rolls to a stop under the idle handbrake.
    if (IsMine()) EnablePhysics(false);
}

// ---- boost --------------------------------------------------------------------------------

void CarController::StartBoosting() {
    // Nothing boosts yet at this point; StartBoostR does that on each client once the sender has
    // passed the driver check.
    if (booster && view_) view_->Rpc("StartBoostR", net::RpcTarget::All);
}

void CarController::StartBoostR() {
    if (VehBooster* b = booster.get()) b->StartBoost();
}

void CarController::StopBoosting() {
    if (booster && view_) view_->Rpc("StopBoostR", net::RpcTarget::All);
}

void CarController::StopBoostR() {
    if (VehBooster* b = booster.get()) b->StopBoost();
}

// ---- destruction --------------------------------------------------------------------------

void CarController::RunDestruction() {
    // Raised before anything else changes, because seated characters listen for it to get out.
    VehicleDestroyed.Invoke(this);
    crashed = true;
    // The listeners above may already have emptied the seat, so the driver is looked up only now.
    if (CharacterMotor* d = myDriver.get(); d && d->isMine())
        if (auto& out = VehicleHooks::Get().getOutLocalDriver) out(*this);
    hornPlaying = false;
    if (auto& h = VehicleHooks::Get().horn) h(*this, false);
    if (auto& s = VehicleHooks::Get().crashSound) s(*this);
    Invoke([this] { Explode(); }, 1e-6);  // the next frame
    RemoveWreckAfter(2.5);
}

void CarController::Explode() {
    const glm::vec3 at = FumePivot ? FumePivot->transform().position() : transform().position();
    VehicleEffects::Explosion(at, 2.3);
    if (auto& s = VehicleHooks::Get().explosionSound) s(*this, at);
    // The effect and sound play on every client that gets here, but only the owner pushes the
    // body; copies see the throw through the stream.
    if (!IsMine()) return;
    // The blast throws the wreck up and spins it.
    if (engine::Rigidbody* rb = body(); rb && !rb->isKinematic()) {
        rb->SetVelocity(rb->velocity() + glm::vec3(0, 8, 0));
        rb->SetAngularVelocity(rb->angularVelocity() + glm::vec3(0.6f, 1.8f, 0.4f));
    }
}

// ---- stream -------------------------------------------------------------------------------

// A parked car says where it is once a second; the moment it moves again it writes at once,
// so the copies' blend starts from where it stood, not from a second ago.
void CarController::StreamWrite(net::StreamWriter& stream) {
    const double now = app().time().time;
    const float steering = vp ? vp->steerInput() : 0;
    const CarStreamSample sample =
        CarStreamSample::Pack(transform().position(), transform().rotation(), steering, vp ? vp->sqrSpeed() : 0);
    // Packed samples are compared, so a drift too small to change any centimetre or byte counts as
    // standing still. A change of steering or speed counts as movement.
    const bool still = lastSent_ && sample == *lastSent_;
    if (still && now - lastSendTime < kParkedSpacingSeconds) return;
    // If a parked car last sent at 10.00 and moves at 10.05, it sends at once, although 0.15 s
    // have not passed.
    if (!still && parked_) {
        parked_ = false;  // just moved: straight away
    } else if (now - lastSendTime < kSendSpacingSeconds) {
        return;
    }
    // Only the repeat of an unchanged sample after a full second gets here with `still` set, so a
    // shorter stop never marks the car parked and keeps the normal spacing.
    if (still) parked_ = true;
    lastSendTime = now;
    lastSent_ = sample;
    sample.Write(stream);
}

void CarController::StreamRead(net::StreamReader& stream, double serverTimestamp) {
    CarStreamSample sample;
    if (!CarStreamSample::Read(stream, sample)) return;  // the view reports the bad sample
    resPos = sample.position();
    // Each rotation takes its sign from the one before it, so the smoother receives an unbroken
    // run of quaternions.
    resRot = sample.RotationNear(resRot);
    if (SmoothMove* smooth = smoothMove.get()) smooth->AddStreamPack(resPos, resRot, serverTimestamp);
    if (CarCloneAssist* clone = carCloneAssist.get()) clone->SetParams(sample.steering(), sample.squaredSpeed());
}

}  // namespace game
