#pragma once
#include <memory>
#include <vector>

#include "engine/physics/PoseStamp.h"
#include "engine/physics/Rigidbody.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

// A rigidbody's Bullet body: one compound shape made of the solid colliders on its object
// and below it (part i of the compound is parts[i]).
struct Rigidbody::Binding {
    Binding();
    ~Binding();

    PhysicsWorld* world = nullptr;
    bool dirty = false;
    std::vector<Collider*> parts;
    std::vector<std::unique_ptr<btCollisionShape>> partShapes;  // the compound points at these
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btRigidBody> body;
    PoseStamp pose;
    int layer = 0;
    bool hasMoveTarget = false;
    glm::vec3 movePosition{0};
    glm::quat moveRotation{1, 0, 0, 0};
};

}  // namespace engine
