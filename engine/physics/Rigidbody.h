#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

// Axes a body may not move along or turn about; flags to combine with |.
enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Makes its object (and the colliders on it and below it) move under physics.
//
// Dynamic (the default): Bullet moves it, and each step writes the pose back to the
// transform; setting the transform teleports it. Kinematic: it goes where its transform
// (or MovePosition / MoveRotation) puts it before each step and pushes dynamic bodies
// aside, but nothing pushes it.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float kilograms);  // at least 1 g
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    float drag() const { return drag_; }  // 1/s: the share of speed lost per second, roughly
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t freezeFlags);

    glm::vec3 velocity() const;  // m/s
    void SetVelocity(glm::vec3 metresPerSecond);
    glm::vec3 angularVelocity() const;  // rad/s about each world axis
    void SetAngularVelocity(glm::vec3 radiansPerSecond);

    // Forces and torques act over the next step; an impulse changes the velocity at once.
    void AddForce(glm::vec3 newtons);
    void AddImpulse(glm::vec3 newtonSeconds);
    void AddTorque(glm::vec3 newtonMetres);

    // Kinematic bodies reach this pose at the next step, sweeping dynamic bodies aside;
    // a dynamic body is simply put there.
    void MovePosition(glm::vec3 worldPosition);
    void MoveRotation(glm::quat worldRotation);

    bool IsSleeping() const;
    void WakeUp();

    struct Binding;  // its Bullet body; only the physics sources see inside
    Binding& binding() const { return *binding_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Rebuild();  // a property the body is built with changed

    std::unique_ptr<Binding> binding_;
    float mass_ = 1;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    uint32_t constraints_ = kFreezeNone;
    // Kept while the body is not in a world, handed to Bullet when it is built.
    glm::vec3 velocity_{0};
    glm::vec3 angularVelocity_{0};
};

}  // namespace engine
