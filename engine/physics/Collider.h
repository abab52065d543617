#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class Rigidbody;

// A solid or trigger volume of a game object, in the physics world while enabled on an
// active object. Without a Rigidbody on it or above it, it is static: it stays where its
// transform puts it (moving the transform moves it at the next step).
//
// A trigger is not solid: it reports the colliders that enter and leave it through
// OnTriggerEnter / OnTriggerExit on the components of both objects.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    glm::vec3 center() const { return center_; }  // offset in the object's frame, scaled with it
    void SetCenter(glm::vec3 center);

    // The body this collider moves with (on its object or above it), or null: static.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShape shape() const = 0;

    // Its Bullet objects; only the physics sources see inside.
    struct Binding;
    Binding& binding() const { return *binding_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void ShapeChanged();  // a size or radius changed: rebuilt before the next query or step

private:
    friend class PhysicsWorld;
    std::unique_ptr<Binding> binding_;
    bool isTrigger_ = false;
    glm::vec3 center_{0};
};

}  // namespace engine
