#include "game/util/FrameRateMeter.h"

#include <algorithm>
#include <cmath>

namespace game {

bool FrameRateMeter::Tick(double timeScale, double frameSeconds) {
    if (!started_) {
        timeLeft_ = FpsUpdateInterval;
        started_ = true;
    }
    // A zero-length frame (the first one, a paused clock) says nothing about the rate.
    if (!(frameSeconds > 0)) return false;
    accum_ += timeScale / frameSeconds;
    frames_ += 1;
    timeLeft_ -= frameSeconds;
    if (timeLeft_ > 0) return false;
    const double average = std::floor(accum_ / frames_);
    currentFPS = std::isfinite(average) ? int32_t(std::clamp(average, 0.0, 1e9)) : 0;
    minFPS = std::min(minFPS, currentFPS);
    maxFPS = std::max(maxFPS, currentFPS);
    accum_ = 0;
    frames_ = 0;
    timeLeft_ = FpsUpdateInterval;
    return true;
}

}  // namespace game
