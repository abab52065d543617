/*
 * Carries out one requested displacement of the controller. The transform's position is turned
 * into the capsule's centre, CharacterMove works out the end point, and the result goes to the
 * Bullet object, the transform and the state kept for callers. The grounded state of one call
 * feeds the next.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/physics/CapsuleCaster.h"
#include "engine/physics/CharacterMove.h"
#include "engine/physics/ColliderBinding.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

uint32_t CharacterController::Move(glm::vec3 displacement) {
    Transform& t = transform();
    // Scaled but not rotated, as the capsule stays upright. The same offset is taken off again at
    // the end.
    const glm::vec3 offset = center() * t.lossyScale();
    const glm::vec3 start = t.position() + offset;
    glm::vec3 end = start + displacement;

    Binding& b = binding();
    if (b.world) b.world->BuildPending();
    if (b.world && b.object) {
        PhysicsWorld& world = *b.world;
        const CapsuleCaster caster(world.bulletWorld(), *this, world.layers().Row(gameObject().layer()));
        // A hair of slack so that a slope of exactly the limit still counts as ground.
        const float limit = glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f));
        // The settings are public fields, so they are brought into range on each move. A 45 degree
        // limit gives a lowest ground normal y of about 0.7070.
        const CharacterMove move(caster, {.stepOffset = std::max(stepOffset, 0.0f),
                                          .skinWidth = std::max(skinWidth, 0.001f),
                                          .minGroundNormalY = std::cos(limit) - 1e-4f,
                                          .halfHeight = shape().Scaled(t.lossyScale()).height / 2});
        const CharacterMove::Result result = move.Run(start, displacement, grounded_);
        end = result.center;
        flags_ = result.flags;
        grounded_ = result.grounded;
        caster.Place(end);
    } else {
        // Not in a physics world: nothing to meet.
        flags_ = kNone;
        grounded_ = false;
    }
    t.SetPosition(end - offset);
    if (b.object) b.pose = PoseStamp::Of(t);  // Bullet has it already

    const double dt = app().time().deltaTime;
    // Measured from the distance covered, including any push out of overlaps: 0.04 m of a
    // requested 0.1 m in 0.02 s is 2 m/s.
    velocity_ = dt > 0 ? (end - start) / float(dt) : glm::vec3(0);
    return flags_;
}

}  // namespace engine
