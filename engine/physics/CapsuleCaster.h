#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/QueryFilter.h"

class btCollisionObject;
class btConvexShape;
class btDiscreteDynamicsWorld;

namespace engine {

class CharacterController;

// A character controller's capsule against the solid world: what a move would run into,
// what it overlaps, what lies under a contact. Positions are the capsule's centre.
class CapsuleCaster {
public:
    struct Hit {
        float distance = 0;         // along the move
        glm::vec3 normal{0, 1, 0};  // of the contact, facing the capsule
        glm::vec3 point{0};
    };

    CapsuleCaster(btDiscreteDynamicsWorld& world, CharacterController& controller, uint32_t layerMask);

    // The first solid surface met moving by `delta`; surfaces it moves away from or along
    // don't count.
    std::optional<Hit> Sweep(glm::vec3 from, glm::vec3 delta) const;
    // Where the capsule ends up pushed out of the solids it overlaps at `center`.
    glm::vec3 Depenetrate(glm::vec3 center) const;
    // The normal of the surface holding up a contact point, found by a short ray down just
    // outside the point (on a ledge's edge, that is the ledge's top), or the contact's own.
    glm::vec3 SupportNormal(const Hit& hit, glm::vec3 center) const;
    // Puts the controller's Bullet object at `center`.
    void Place(glm::vec3 center) const;

private:
    btDiscreteDynamicsWorld& world_;
    btCollisionObject& self_;
    const btConvexShape& shape_;
    QueryFilter filter_;
};

}  // namespace engine
