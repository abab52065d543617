#pragma once
#include <cstdint>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/PoseStamp.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace engine {

class PhysicsWorld;

// A collider's place in the Bullet world: its own collision object (static, trigger or
// character controller), or one part of its rigidbody's compound shape.
struct Collider::Binding {
    Binding();
    ~Binding();

    PhysicsWorld* world = nullptr;  // set while enabled on an active object
    uint64_t serial = 0;            // order of enabling: settles the order of trigger calls
    bool dirty = false;             // waiting to be (re)built
    bool controller = false;        // a CharacterController: upright, moves itself
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    Rigidbody* body = nullptr;  // or a part of this body
    PoseStamp pose;             // what Bullet was last given
    int layer = 0;
};

// Where a collider's own Bullet object sits for its object at `pose`: at the collider's
// centre, turned with the object, except a character controller, which stands upright.
btTransform FrameOf(const Collider& collider, const PoseStamp& pose);

}  // namespace engine
