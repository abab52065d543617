#pragma once
#include <chrono>

namespace engine {

// Seconds on the monotonic wall clock (an arbitrary origin): for real-time frame loops and
// for App::SetRealClock.
inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
