#pragma once
#include <cstdint>

namespace game {

// How positions and angles travel in the streams: positions × 50 in signed 16 bits (2 cm
// steps, ±655 units), angles × 0.7083 in 8 bits (about 1.41° steps). Both truncate toward
// zero and clamp, so a value out of range arrives as the nearest end.
class StreamPacking {
public:
    static constexpr float kPositionScale = 50;
    static constexpr float kPositionUnscale = 0.02f;
    static constexpr float kAngleScale = 0.7083f;
    static constexpr float kAngleUnscale = 1.4118f;
    // The spine twist is offset so that -100..+80 degrees fits the byte.
    static constexpr float kSpineOffset = 100;

    static int16_t PackPosition(float units);
    static float UnpackPosition(int16_t packed) { return float(packed) * kPositionUnscale; }
    static uint8_t PackAngle(float degrees);
    static float UnpackAngle(uint8_t packed) { return float(packed) * kAngleUnscale; }
    static uint8_t PackSpine(float degrees) { return PackAngle(degrees + kSpineOffset); }
    static float UnpackSpine(uint8_t packed) { return UnpackAngle(packed) - kSpineOffset; }
};

}  // namespace game
