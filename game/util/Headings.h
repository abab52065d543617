#pragma once
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace game {

// The compass heading of a direction, in degrees about world up (0 along +z, 90 along +x);
// 0 for a direction straight up or down.
inline float HeadingDegrees(glm::vec3 forward) {
    if (std::abs(forward.x) < 1e-5f && std::abs(forward.z) < 1e-5f) return 0;
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// The blend of two headings by t (clamped to 0..1), the short way round.
inline float LerpHeading(float from, float to, float t) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return from + d * std::clamp(t, 0.0f, 1.0f);
}

// The flat unit direction of a heading.
inline glm::vec3 HeadingDirection(float degrees) {
    return {std::sin(glm::radians(degrees)), 0, std::cos(glm::radians(degrees))};
}

}  // namespace game
