#pragma once
#include <cstdint>

namespace engine {

// The clock one App sees. Times are in seconds. The App advances it once per frame by the
// delta it is given, so tests drive it with fixed steps and the window with the wall clock.
struct FrameTime {
    double timeScale = 1.0;
    double fixedDeltaTime = 0.02;  // physics steps at 50 Hz unless a scene says otherwise
    int maxFixedStepsPerFrame = 8;  // a long stall drops steps instead of spiralling

    double deltaTime = 0;           // scaled; equals fixedDeltaTime inside a physics step
    double unscaledDeltaTime = 0;
    double time = 0;                // scaled time since the App started
    double unscaledTime = 0;
    double fixedTime = 0;
    double timeSinceLevelLoad = 0;  // scaled time since the last scene load
    double realtimeSinceStartup = 0;  // wall clock when real, else unscaled time
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
