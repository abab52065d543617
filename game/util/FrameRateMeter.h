#pragma once
#include <cstdint>

namespace game {

// A frame-rate meter, one per user (the match controller's, the development display's): it
// averages the frame rate over FpsUpdateInterval seconds and keeps the lowest and highest
// averages seen.
class FrameRateMeter {
public:
    float FpsUpdateInterval = 0.5f;
    int32_t currentFPS = 0;
    int32_t minFPS = 1000;
    int32_t maxFPS = 0;

    // One frame of `frameSeconds` at `timeScale`. True when a new average was taken.
    bool Tick(double timeScale, double frameSeconds);

private:
    double accum_ = 0;
    int frames_ = 0;
    double timeLeft_ = 0.5;
    bool started_ = false;
};

}  // namespace game
