#include "engine/physics/RaycastVehicle.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CollisionObjects.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryFilter.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/RigidbodyBinding.h"

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

namespace {

constexpr float kDegToRad = 0.017453292f;

// Wheel rays see what the body collides with, never the vehicle itself nor triggers.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btRigidBody& chassis, const Transform& vehicle, uint32_t mask)
        : world_(world), chassis_(chassis), vehicle_(vehicle), mask_(mask) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        QueryFilter filter;
        if (const btBroadphaseProxy* proxy = chassis_.getBroadphaseHandle())
            filter.layerMask = uint32_t(proxy->m_collisionFilterMask) & mask_;
        filter.self = &chassis_;
        filter.ownHierarchy = &vehicle_;
        const std::vector<RayQueryHit> hits = TraceRay(world_, ToGlm(from), ToGlm(to), filter, false);
        if (hits.empty()) return nullptr;
        const RayQueryHit& hit = hits.front();
        result.m_hitPointInWorld = from.lerp(to, hit.fraction);
        result.m_hitNormalInWorld = ToBt(glm::normalize(hit.normal));
        result.m_distFraction = hit.fraction;
        // The kit only asks whether something was hit; it brakes against the fixed body.
        return const_cast<btCollisionObject*>(hit.object);
    }

private:
    btDynamicsWorld& world_;
    const btRigidBody& chassis_;
    const Transform& vehicle_;
    uint32_t mask_;
};

}  // namespace

struct RaycastVehicle::Kit {
    btRigidBody* chassis = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btDynamicsWorld* world = nullptr;
    bool stale = true;  // wheels or tuning changed
};

RaycastVehicle::RaycastVehicle() : kit_(std::make_unique<Kit>()) {
    parts_.fill(true);
    parts_[size_t(VehiclePart::Balance)] = false;  // two-wheelers switch it on
}

RaycastVehicle::~RaycastVehicle() {
    Drop();
    if (world_) world_->Remove(*this);
}

void RaycastVehicle::Awake() { body_ = GetComponent<Rigidbody>(); }

void RaycastVehicle::OnEnable() {
    if (PhysicsWorld* world = app().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void RaycastVehicle::OnDisable() {
    Drop();
    if (world_) world_->Remove(*this);
}

void RaycastVehicle::Detach() {
    Drop();
    world_ = nullptr;
}

void RaycastVehicle::Drop() {
    kit_->vehicle.reset();
    kit_->raycaster.reset();
    kit_->chassis = nullptr;
    kit_->world = nullptr;
}

void RaycastVehicle::SetWheels(std::vector<VehicleWheel> wheels) {
    wheels_ = std::move(wheels);
    wheelOn_.assign(wheels_.size(), true);
    kit_->stale = true;
}

void RaycastVehicle::SetTuning(const VehicleTuning& tuning) {
    tuning_ = tuning;
    kit_->stale = true;
}

void RaycastVehicle::SetAccel(float accel) { accel_ = std::clamp(accel, 0.0f, 1.0f); }
void RaycastVehicle::SetBrake(float brake) { brake_ = std::clamp(brake, 0.0f, 1.0f); }
void RaycastVehicle::SetSteer(float steer) { steerWanted_ = std::clamp(steer, -1.0f, 1.0f); }
void RaycastVehicle::SetHandBrake(float handBrake) { handBrake_ = std::clamp(handBrake, 0.0f, 1.0f); }

void RaycastVehicle::SetPartEnabled(VehiclePart part, bool enabled) {
    if (part == VehiclePart::kCount) return;
    parts_[size_t(part)] = enabled;
}

void RaycastVehicle::SetWheelEnabled(int wheel, bool enabled) {
    if (wheel >= 0 && size_t(wheel) < wheelOn_.size()) wheelOn_[size_t(wheel)] = enabled;
}

bool RaycastVehicle::wheelEnabled(int wheel) const {
    return wheel >= 0 && size_t(wheel) < wheelOn_.size() && wheelOn_[size_t(wheel)];
}

float RaycastVehicle::speed() const { return std::sqrt(sqrSpeed()); }

float RaycastVehicle::sqrSpeed() const {
    if (!body_) return 0;
    const glm::vec3 v = body_->velocity();
    return glm::dot(v, v);
}

float RaycastVehicle::forwardSpeed() const {
    return body_ ? glm::dot(body_->velocity(), transform().forward()) : 0;
}

bool RaycastVehicle::WheelOnGround(int wheel) const {
    const btRaycastVehicle* v = kit_->vehicle.get();
    if (!v || wheel < 0 || wheel >= v->getNumWheels()) return false;
    return v->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

int RaycastVehicle::WheelsOnGround() const {
    int n = 0;
    for (int i = 0; i < int(wheels_.size()); ++i) n += WheelOnGround(i) ? 1 : 0;
    return n;
}

glm::vec3 RaycastVehicle::WheelPosition(int wheel) const {
    if (wheel < 0 || size_t(wheel) >= wheels_.size()) return transform().position();
    const btRaycastVehicle* v = kit_->vehicle.get();
    if (v && wheel < v->getNumWheels()) return ToGlm(v->getWheelInfo(wheel).m_worldTransform.getOrigin());
    const VehicleWheel& w = wheels_[size_t(wheel)];
    return transform().TransformPoint(w.anchor - glm::vec3(0, w.suspensionRest, 0));
}

glm::quat RaycastVehicle::WheelRotation(int wheel) const {
    const btRaycastVehicle* v = kit_->vehicle.get();
    if (v && wheel >= 0 && wheel < v->getNumWheels())
        return ToGlm(v->getWheelInfo(wheel).m_worldTransform.getRotation());
    return transform().rotation();
}

float RaycastVehicle::WheelTireRadius(int wheel) const {
    return wheel >= 0 && size_t(wheel) < wheels_.size() ? wheels_[size_t(wheel)].radius : 0;
}

void RaycastVehicle::FollowPose(glm::vec3 position, glm::quat rotation) {
    if (!body_) {
        transform().SetPositionAndRotation(position, rotation);
        return;
    }
    body_->MovePosition(position);
    body_->MoveRotation(rotation);
}

// The drive force for a throttle at this speed: full up to near the limit, none beyond.
float RaycastVehicle::Wanted(float speedNow) const {
    const float limit = std::max(tuning_.maxSpeed, 0.1f);
    return tuning_.engineForce * std::clamp((limit - speedNow) / (0.1f * limit), 0.0f, 1.0f);
}

void RaycastVehicle::BeforeStep(float dt) {
    Rigidbody* body = body_.get();
    btRigidBody* chassis = body ? body->binding().body.get() : nullptr;
    const bool active = chassis && !body->isKinematic() && isActiveAndEnabled() && !wheels_.empty();
    if (!active || chassis != kit_->chassis || kit_->stale) Drop();
    if (!active) return;

    Kit& kit = *kit_;
    if (!kit.vehicle) {
        kit.stale = false;
        kit.chassis = chassis;
        kit.world = &world_->bulletWorld();
        kit.raycaster = std::make_unique<WheelRaycaster>(*kit.world, *chassis, transform(), tuning_.wheelRayMask);
        btRaycastVehicle::btVehicleTuning t;
        // Spring figures are per kg on each wheel, so a heavy truck sits like a light car.
        const float perWheel = body->mass() / float(wheels_.size());
        t.m_suspensionStiffness = tuning_.suspensionStiffness;
        t.m_suspensionCompression = tuning_.suspensionCompression;
        t.m_suspensionDamping = tuning_.suspensionRelaxation;
        t.m_maxSuspensionTravelCm = tuning_.maxSuspensionTravel * 100;
        t.m_frictionSlip = tuning_.frictionSlip;
        t.m_maxSuspensionForce = perWheel * 9.81f * 6;
        kit.vehicle = std::make_unique<btRaycastVehicle>(t, chassis, kit.raycaster.get());
        kit.vehicle->setCoordinateSystem(0, 1, 2);
        for (const VehicleWheel& w : wheels_) {
            btWheelInfo& info = kit.vehicle->addWheel(ToBt(w.anchor), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                      w.suspensionRest, w.radius, t, w.steered);
            info.m_rollInfluence = tuning_.rollInfluence;
            // Bullet's stiffness is per unit of the body's mass on the wheel.
            info.m_suspensionStiffness = tuning_.suspensionStiffness;
            info.m_wheelsDampingCompression = tuning_.suspensionCompression;
            info.m_wheelsDampingRelaxation = tuning_.suspensionRelaxation;
        }
        chassis->setActivationState(DISABLE_DEACTIVATION);
    }
    btRaycastVehicle& v = *kit.vehicle;

    // Steering turns toward the input at its own pace; less lock at speed.
    const float step = tuning_.steerSpeed * dt;
    if (partEnabled(VehiclePart::Steering))
        steer_ += std::clamp(steerWanted_ - steer_, -step, step);
    const float fwd = forwardSpeed();
    const float atSpeed = std::clamp(std::abs(fwd) / std::max(tuning_.maxSpeed, 0.1f), 0.0f, 1.0f);
    const float lock = tuning_.maxSteerAngle * kDegToRad * (1 - (1 - tuning_.highSpeedSteer) * atSpeed);
    const float angle = steer_ * lock;

    // Throttle and brake become drive and brake per wheel; with the transmission, the
    // brake held at a standstill (or going backwards) reverses.
    float drive = 0, brakeDecel = 0;
    const bool motor = partEnabled(VehiclePart::Motor);
    const bool reverseGear = partEnabled(VehiclePart::Transmission) && brake_ > 0 && accel_ == 0 && fwd < 0.5f;
    if (motor && accel_ > 0) {
        if (fwd < -0.5f)
            brakeDecel = tuning_.brakeDeceleration * accel_;  // rolling back: forward brakes first
        else
            drive = accel_ * Wanted(fwd);
    } else if (motor && reverseGear) {
        drive = -brake_ * Wanted(-fwd * tuning_.maxSpeed / std::max(tuning_.reverseSpeed, 0.1f));
    } else {
        brakeDecel = brake_ * tuning_.brakeDeceleration;
    }
    if (drive == 0 && brakeDecel == 0) brakeDecel = tuning_.rollingDeceleration;

    int driven = 0, handBraked = 0, on = 0;
    for (size_t i = 0; i < wheels_.size(); ++i) {
        if (!wheelOn_[i]) continue;
        ++on;
        driven += wheels_[i].driven ? 1 : 0;
        handBraked += wheels_[i].handBrake ? 1 : 0;
    }
    const bool suspension = partEnabled(VehiclePart::Suspension);
    // Brake impulses per wheel per step: the share of mass × deceleration × step.
    const float mass = body->mass();
    const float brakePerWheel = on ? mass * brakeDecel * dt / float(on) : 0;
    const float handPerWheel = handBraked ? mass * handBrake_ * tuning_.handBrakeDeceleration * dt / float(handBraked) : 0;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const VehicleWheel& w = wheels_[size_t(i)];
        btWheelInfo& info = v.getWheelInfo(i);
        const bool wheelOn = suspension && wheelOn_[size_t(i)];
        // A wheel that is off neither carries nor grips: it hangs out of reach.
        info.m_suspensionRestLength1 = wheelOn ? w.suspensionRest : -w.radius - 10.0f;
        info.m_frictionSlip = wheelOn ? tuning_.frictionSlip : 0;
        v.setSteeringValue(w.steered ? angle : 0, i);
        v.applyEngineForce(w.driven && wheelOn && driven ? drive / float(driven) : 0, i);
        float brake = wheelOn ? brakePerWheel : 0;
        if (wheelOn && w.handBrake) brake += handPerWheel;
        v.setBrake(brake, i);
    }

    // Downforce keeps a fast car on the road over crests.
    if (partEnabled(VehiclePart::DrivingAssist) && WheelsOnGround() > 0) {
        const float down = tuning_.downforce * (mass / 1000) * fwd * fwd;
        chassis->applyCentralForce(ToBt(-transform().up() * down));
    }
    // The wheels push on the body before the world integrates it, so a parked car's
    // velocity after the step is its real one, not the springs' kick against gravity.
    v.updateVehicle(dt);
}

void RaycastVehicle::AfterStep(float dt) {
    Rigidbody* body = body_.get();
    if (!kit_->vehicle || !body) return;
    btRigidBody& chassis = *kit_->chassis;

    // The speed limit holds the body to maxSpeed along its way.
    const btVector3 vel = chassis.getLinearVelocity();
    const float limit = tuning_.maxSpeed;
    if (limit > 0 && vel.length2() > limit * limit) chassis.setLinearVelocity(vel.normalized() * limit);

    const glm::quat rotation = ToGlm(chassis.getWorldTransform().getRotation());
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);

    // Balance: a spring and damper about the heading toward a lean into the turn.
    if (partEnabled(VehiclePart::Balance)) {
        const float fwd = glm::dot(ToGlm(vel), forward);
        const float atSpeed = std::clamp(std::abs(fwd) / 15.0f, 0.0f, 1.0f);
        const float lean = -steer_ * tuning_.maxLean * kDegToRad * atSpeed;  // right turn: lean right
        // Roll: positive when leaning left (the right side up), as a turn about the heading.
        const float roll = std::atan2(glm::dot(right, glm::vec3(0, 1, 0)), up.y);
        const float rollRate = glm::dot(ToGlm(chassis.getAngularVelocity()), forward);
        const float accel = -tuning_.balanceStiffness * (roll - lean) - tuning_.balanceDamping * rollRate;
        // The turn this step, as a change of angular velocity about the heading.
        chassis.setAngularVelocity(chassis.getAngularVelocity() + ToBt(forward * (accel * dt)));
    }

    // Flip control: two seconds on its side or roof at a crawl puts it back on its wheels.
    if (partEnabled(VehiclePart::FlipControl)) {
        const bool stuck = up.y < 0.3f && vel.length2() < 1.0f;
        upsideDownTime_ = stuck ? upsideDownTime_ + dt : 0;
        if (upsideDownTime_ > 2) {
            upsideDownTime_ = 0;
            const glm::vec3 flat = glm::vec3(forward.x, 0, forward.z);
            const glm::vec3 heading = glm::length(flat) > 1e-3f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
            const glm::quat upright = glm::quatLookAtLH(heading, glm::vec3(0, 1, 0));
            const glm::vec3 at = ToGlm(chassis.getWorldTransform().getOrigin()) + glm::vec3(0, 1, 0);
            chassis.setWorldTransform(ToBt(at, upright));
            chassis.setInterpolationWorldTransform(chassis.getWorldTransform());
            chassis.setLinearVelocity(btVector3(0, 0, 0));
            chassis.setAngularVelocity(btVector3(0, 0, 0));
            kit_->vehicle->resetSuspension();
        }
    }
}

}  // namespace engine
