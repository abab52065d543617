/*
 * Stateless arithmetic for firing: callers pass in counters, angles and positions and keep the
 * results themselves. The functions settle degenerate input, such as no muzzles, coinciding points
 * or an empty gun list, with a defined answer instead of dividing by zero or indexing out of
 * range. Angles are in degrees at the interface and in radians only around the trigonometry.
 */
#include "game/combat/FiringRules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace game {

namespace FiringRules {

ShotPlan PlanPush(ShootType type, int muzzleCount, int shotsSoFar, bool perMuzzleAmmo) {
    ShotPlan plan;
    if (muzzleCount <= 0) {
        // No muzzle means no shot, so the default cost of 1 is taken back.
        plan.ammoCost = 0;
        return plan;
    }
    switch (type) {
    case ShootType::SingleOne:
        plan.muzzles = {0};
        break;
    case ShootType::ByQueue:
        // The second modulo keeps the index valid for a negative counter: -1 with 3 muzzles gives
        // 2.
        plan.muzzles = {((shotsSoFar % muzzleCount) + muzzleCount) % muzzleCount};
        break;
    case ShootType::AllAtOne:
        for (int i = 0; i < muzzleCount; ++i) plan.muzzles.push_back(i);
        if (perMuzzleAmmo) plan.ammoCost = muzzleCount;
        break;
    }
    return plan;
}

glm::quat AimRotation(glm::vec3 muzzle, glm::vec3 target, glm::quat muzzleRotation) {
    const glm::vec3 d = target - muzzle;
    // A near-zero vector has no direction to look along.
    if (glm::dot(d, d) < 1e-8f) return muzzleRotation;
    return engine::Transform::LookRotation(d);
}

glm::quat ApplyErrorDelta(glm::quat rotation, glm::vec3 errorDelta, float r1, float r2) {
    glm::vec3 e = engine::Transform::EulerFromQuat(rotation);
    e.x += errorDelta.x * (r1 - 0.5f);
    e.y += errorDelta.y * (r2 - 0.5f);
    return engine::Transform::QuatFromEuler(e);
}

float ArmLauncherSpeed(float holdStrength) { return std::clamp(holdStrength, 0.0f, 1.0f) * 8 + 5; }

// fmod keeps the sign, hence the correction below. 270 becomes -90, and 180 itself becomes -180.
float WrapDegrees(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0) d += 360;
    return d - 180;
}

float YawTo(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = to - from;
    if (d.x * d.x + d.z * d.z < 1e-10f) return 0;
    return glm::degrees(std::atan2(d.x, d.z));
}

TurnStep StepTurn(float yaw, float targetYaw, float degreesPerSecond, float dt, float toleranceDegrees) {
    const float diff = WrapDegrees(targetYaw - yaw);
    if (std::abs(diff) <= toleranceDegrees) return {yaw, true};
    const float step = std::max(0.0f, degreesPerSecond * dt);
    const float moved = std::abs(diff) <= step ? diff : std::copysign(step, diff);
    const float next = WrapDegrees(yaw + moved);
    return {next, std::abs(WrapDegrees(targetYaw - next)) <= toleranceDegrees};
}

int StepWeapon(const std::vector<int>& usable, int current, int sign) {
    if (usable.empty()) return current;
    const int n = int(usable.size());
    auto at = std::find(usable.begin(), usable.end(), current);
    if (at == usable.end()) return sign >= 0 ? usable.front() : usable.back();
    // A sign of 0 counts as forward. In {1, 4, 7}, stepping forward from 7 wraps to 1.
    int i = int(at - usable.begin()) + (sign >= 0 ? 1 : -1);
    i = ((i % n) + n) % n;
    return usable[size_t(i)];
}

glm::vec3 LobDirection(glm::vec3 from, glm::vec3 to, float speed, float gravity) {
    const glm::vec3 d = to - from;
    glm::vec2 flat(d.x, d.z);
    const float x = glm::length(flat);
    if (x < 1e-4f) return d.y >= 0 ? glm::vec3(0, 1, 0) : glm::vec3(0, -1, 0);
    flat /= x;
    float angle = glm::radians(45.0f);
    const float v2 = speed * speed;
    const float disc = v2 * v2 - gravity * (gravity * x * x + 2 * d.y * v2);
    // A negative discriminant means out of reach, which keeps the 45 degrees. Subtracting the root
    // picks the flatter arc: speed 10, gravity 10 and a level target 5 away give about 15 degrees.
    if (gravity > 0 && speed > 0 && disc >= 0) angle = std::atan((v2 - std::sqrt(disc)) / (gravity * x));
    return glm::vec3(flat.x * std::cos(angle), std::sin(angle), flat.y * std::cos(angle));
}

glm::vec3 LootOffset(int k, int n, float radius) {
    if (n <= 0) return {0, 0, 0};
    // Integer division: 7 pickups stand 51 degrees apart, leaving a slightly wider last gap.
    const float step = float(360 / n);
    const float a = glm::radians(float(k) * step);
    return glm::vec3(std::cos(a), 0, std::sin(a)) * radius;
}

float TracerSeconds(float distance, float speed, float frameSeconds) {
    if (speed <= 0) return 0;
    // 50 m at 100 m/s with 0.02 s frames gives 0.516 s.
    return distance / speed + 0.8f * frameSeconds;
}

}  // namespace FiringRules

}  // namespace game
