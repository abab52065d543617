#include "engine/physics/CharacterMove.h"

#include <algorithm>

#include "engine/physics/CharacterController.h"

namespace engine {

namespace {
constexpr int kMaxSlides = 4;          // surfaces one part of a move may slide along
constexpr float kMinMove = 1e-5f;      // metres; less is no move
constexpr float kMinProgress = 1e-3f;  // a step up must gain this much over walking
}  // namespace

CharacterMove::Result CharacterMove::Run(glm::vec3 center, glm::vec3 displacement, bool wasGrounded) const {
    Result r;
    r.center = caster_.Depenetrate(center);

    const glm::vec3 across(displacement.x, 0, displacement.z);
    if (glm::length(across) > kMinMove) {
        Slide walk = SlideAlong(r.center, across, true);
        if (walk.hitWall && wasGrounded && s_.stepOffset > 0) {
            const glm::vec3 dir = glm::normalize(across);
            const auto progress = [&](const Slide& s) { return glm::dot(s.end - r.center, dir); };
            const std::optional<Slide> step = StepUp(r.center, across);
            if (step && progress(*step) > progress(walk) + kMinProgress) walk = *step;
        }
        r.center = walk.end;
        if (walk.hitWall) r.flags |= CharacterController::kSides;
    }

    if (displacement.y > 0) {
        const Slide rise = SlideAlong(r.center, {0, displacement.y, 0}, false);
        r.center = rise.end;
        if (rise.hitAbove) r.flags |= CharacterController::kAbove;
    } else {
        Descend(r, -displacement.y, wasGrounded);
    }
    return r;
}

CharacterMove::Slide CharacterMove::SlideAlong(glm::vec3 from, glm::vec3 delta, bool steepIsWall) const {
    Slide out{from};
    glm::vec3 remaining = delta;
    glm::vec3 previousPlane(0);
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(remaining);
        if (length < kMinMove) break;
        const glm::vec3 dir = remaining / length;
        // Cast a skin further: a move that ends just short of a surface must still keep
        // its distance (and a sweep ending exactly on contact reports nothing).
        const std::optional<CapsuleCaster::Hit> hit = caster_.Sweep(out.end, dir * (length + s_.skinWidth));
        const float travel = hit ? std::max(0.0f, hit->distance - BackOff(*hit, dir)) : length;
        if (travel >= length) {
            out.end += remaining;
            break;
        }
        out.end += dir * travel;
        remaining = dir * (length - travel);

        glm::vec3 plane = hit->normal;
        if (plane.y < 0) out.hitAbove = true;
        if (steepIsWall && plane.y < s_.minGroundNormalY) {
            // Too steep to walk up, whichever way it leans: slide along it level.
            out.hitWall = true;
            const glm::vec3 level(plane.x, 0, plane.z);
            if (glm::length(level) > 1e-4f) plane = glm::normalize(level);
        }
        remaining -= plane * glm::dot(remaining, plane);
        if (i > 0 && glm::dot(remaining, previousPlane) < 0) {
            // Pushed back into the surface before: follow the crease between the two.
            const glm::vec3 crease = glm::cross(previousPlane, plane);
            const float creaseLength = glm::length(crease);
            remaining = creaseLength > 1e-4f
                            ? crease * (glm::dot(remaining, crease) / (creaseLength * creaseLength))
                            : glm::vec3(0);
        }
        previousPlane = plane;
        if (glm::dot(remaining, delta) <= 0) break;  // never turn back
    }
    return out;
}

std::optional<CharacterMove::Slide> CharacterMove::StepUp(glm::vec3 from, glm::vec3 across) const {
    const std::optional<CapsuleCaster::Hit> ceiling =
        caster_.Sweep(from, {0, s_.stepOffset + s_.skinWidth, 0});
    const float rise =
        ceiling ? std::clamp(ceiling->distance - s_.skinWidth, 0.0f, s_.stepOffset) : s_.stepOffset;
    if (rise < s_.skinWidth) return std::nullopt;
    Slide step = SlideAlong(from + glm::vec3(0, rise, 0), across, true);
    const std::optional<CapsuleCaster::Hit> ground =
        caster_.Sweep(step.end, {0, -(rise + 2 * s_.skinWidth), 0});
    if (!ground || !Walkable(*ground, step.end)) return std::nullopt;
    // Landing on the edge of something taller, perched on the capsule's round bottom, is no step.
    const float feet = from.y - s_.halfHeight;
    if (ground->point.y > feet + s_.stepOffset + s_.skinWidth) return std::nullopt;
    step.end.y -= ground->distance - s_.skinWidth;
    return step;
}

void CharacterMove::Descend(Result& r, float drop, bool wasGrounded) const {
    const float probe = 2 * s_.skinWidth;
    const float reach = drop + (wasGrounded ? std::max(probe, s_.stepOffset) : probe);
    const std::optional<CapsuleCaster::Hit> hit = caster_.Sweep(r.center, {0, -reach, 0});
    if (hit && Walkable(*hit, r.center)) {
        // Rest a skin above it, from wherever within the probe it was found.
        r.center.y -= hit->distance - s_.skinWidth;
        r.grounded = true;
        r.flags |= CharacterController::kBelow;
        return;
    }
    if (!hit || hit->distance > drop + probe) {
        r.center.y -= drop;  // falling freely, or steep ground only within the snap
        return;
    }
    // Steep ground: no footing, it slides down along it.
    const float travel = std::max(0.0f, hit->distance - BackOff(*hit, {0, -1, 0}));
    r.center.y -= travel;
    r.center = SlideAlong(r.center, {0, -(drop - travel), 0}, false).end;
    r.flags |= CharacterController::kSides;
}

bool CharacterMove::Walkable(const CapsuleCaster::Hit& hit, glm::vec3 center) const {
    return hit.normal.y >= s_.minGroundNormalY || caster_.SupportNormal(hit, center).y >= s_.minGroundNormalY;
}

// How far short of a contact to stop so that the gap along its normal is one skin.
float CharacterMove::BackOff(const CapsuleCaster::Hit& hit, glm::vec3 dir) const {
    const float approach = -glm::dot(dir, hit.normal);
    return s_.skinWidth / std::max(approach, 0.1f);
}

}  // namespace engine
