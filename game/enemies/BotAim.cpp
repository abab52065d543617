/*
 * Turns a bot's view direction toward its target and decides when it may shoot. Track picks the
 * target and sets the moment of reaction, Step then turns the aim each frame and records the
 * remaining error and distance, and CanFire judges by those two records. Its answer is therefore
 * as fresh as the last Step.
 */
#include "game/enemies/BotAim.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"

namespace game {

namespace {

constexpr float kWobbleSeconds = 0.35f;  // a new wobble offset this often

glm::vec3 Normalized(glm::vec3 v, glm::vec3 fallback) {
    const float len = glm::length(v);
    // Dividing by a length near zero would give infinities or NaN, so such a vector yields the
    // fallback.
    return len > 1e-6f ? v / len : fallback;
}

}  // namespace

float BotAim::AngleBetween(glm::vec3 a, glm::vec3 b) {
    const float c = glm::dot(Normalized(a, {0, 0, 1}), Normalized(b, {0, 0, 1}));
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

void BotAim::SetDirection(glm::vec3 forward) { direction_ = Normalized(forward, direction_); }

void BotAim::Track(int32_t targetId, double now, engine::Random& random) {
    // The same id leaves the running reaction alone, so this can be called every frame.
    if (targetId == target_) return;
    target_ = targetId;
    reactAt_ = now + double(random.Range(tuning_.reactionMinSeconds, tuning_.reactionMaxSeconds));
    lastError_ = 180;
}

glm::vec3 BotAim::Step(glm::vec3 eye, glm::vec3 targetPoint, float dt, double now, engine::Random& random) {
    if (target_ == 0 || now < reactAt_) return eye + direction_ * 10.0f;  // not yet noticed
    wobbleClock_ -= dt;
    if (wobbleClock_ <= 0) {
        wobbleClock_ = kWobbleSeconds;
        // The tangent makes the spread an offset per metre: 2 degrees gives about 0.035, so up to
        // 0.35 m sideways at 10 m.
        const float s = std::tan(glm::radians(tuning_.spreadDegrees));
        wobble_ = {random.Range(-s, s), random.Range(-s, s) * 0.6f, random.Range(-s, s)};
    }
    const float distance = glm::distance(eye, targetPoint);
    const glm::vec3 wanted = Normalized(targetPoint + wobble_ * distance - eye, direction_);
    const float angle = AngleBetween(direction_, wanted);
    const float maxTurn = tuning_.turnDegreesPerSecond * dt;
    if (angle <= maxTurn || angle < 1e-3f) {
        direction_ = wanted;
    } else {
        // Turn part of the way, along the great circle.
        const glm::vec3 axis = Normalized(glm::cross(direction_, wanted), {0, 1, 0});
        direction_ = Normalized(glm::angleAxis(glm::radians(maxTurn), axis) * direction_, wanted);
    }
    // The error is measured to the real target point, not the wobbled one, so the wobble can delay
    // a shot.
    lastError_ = AngleBetween(direction_, Normalized(targetPoint - eye, direction_));
    lastDistance_ = distance;
    return eye + direction_ * std::max(distance, 1.0f);
}

bool BotAim::CanFire(double now) const {
    // The wider cone wins. At 2 m, 0.45 m spans about 12.7 degrees and beats 5; at 10 m it spans
    // only 2.6, so 5 applies.
    const float cone = std::max(tuning_.fireConeDegrees,
                                glm::degrees(std::atan2(tuning_.fireConeMetres, std::max(lastDistance_, 0.1f))));
    return target_ != 0 && now >= reactAt_ && lastError_ <= cone;
}

}  // namespace game
