#pragma once
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace game {

// Moves `current` toward `target` like a critically damped spring that settles in about
// `smoothTime` seconds; `velocity` carries the spring's state from call to call.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0) return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

template <class V>
V SmoothDampVec(V current, V target, V& velocity, float smoothTime, float deltaTime) {
    V out;
    for (int i = 0; i < V::length(); ++i) out[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime);
    return out;
}

}  // namespace game
