#pragma once
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/CapsuleCaster.h"

namespace engine {

// One CharacterController::Move: sweep and slide, in three parts. Across: slide the level
// part of the move along what it meets; surfaces too steep to stand on are walls, and a
// blocked walk on the ground tries again from stepOffset higher (a ledge no higher than
// stepOffset that it then stands on is climbed). Up: the rising part, stopped by ceilings. Down: the falling
// part plus a probe of two skins (and a stepOffset while walking on the ground, so it follows steps and
// slopes down) — ground it finds holds it and counts as grounded; steep ground lets it
// slide down.
class CharacterMove {
public:
    struct Settings {
        float stepOffset = 0.3f;
        float skinWidth = 0.02f;
        float minGroundNormalY = 0.707f;  // cos of the slope limit
        float halfHeight = 1;             // centre to bottom of the capsule
    };
    struct Result {
        glm::vec3 center{0};
        uint32_t flags = 0;  // CharacterController::CollisionFlags
        bool grounded = false;
    };

    CharacterMove(const CapsuleCaster& caster, Settings settings) : caster_(caster), s_(settings) {}

    Result Run(glm::vec3 center, glm::vec3 displacement, bool wasGrounded) const;

private:
    struct Slide {
        glm::vec3 end{0};
        bool hitWall = false;
        bool hitAbove = false;
    };
    Slide SlideAlong(glm::vec3 from, glm::vec3 delta, bool steepIsWall) const;
    std::optional<Slide> StepUp(glm::vec3 from, glm::vec3 across) const;
    void Descend(Result& result, float drop, bool wasGrounded) const;
    bool Walkable(const CapsuleCaster::Hit& hit, glm::vec3 center) const;
    float BackOff(const CapsuleCaster::Hit& hit, glm::vec3 dir) const;

    const CapsuleCaster& caster_;
    Settings s_;
};

}  // namespace engine
