#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "net/client/StreamObserver.h"

namespace game {

// One round of a car's state stream, as it travels: the position in centimetres (±327 m
// from the map's origin), the turn as three Euler angles in bytes (about 1.4° steps), the
// steering and the squared speed in bytes. 11 bytes of values.
struct CarStreamSample {
    int16_t x = 0, y = 0, z = 0;
    uint8_t rotX = 0, rotY = 0, rotZ = 0;
    uint8_t steer = 100;
    uint8_t sqrSpeed = 0;

    static constexpr float kPositionScale = 100;
    static constexpr float kPositionUnscale = 0.01f;
    static constexpr float kAngleScale = 0.7083f;
    static constexpr float kAngleUnscale = 1.4118f;
    static constexpr float kRange = 327.67f;  // m either way of the origin

    static CarStreamSample Pack(glm::vec3 position, glm::quat rotation, float steerInput, float sqrSpeed);
    glm::vec3 position() const;
    glm::quat rotation() const;
    // The rotation on the same side as `previous`, so a copy's blend between two samples
    // never swings the long way round.
    glm::quat RotationNear(glm::quat previous) const {
        const glm::quat r = rotation();
        return glm::dot(r, previous) < 0 ? -r : r;
    }
    float steering() const { return (float(steer) - 100) * 0.01f; }  // −1..1
    float squaredSpeed() const { return float(sqrSpeed); }

    bool operator==(const CarStreamSample&) const = default;

    void Write(net::StreamWriter& stream) const;
    static bool Read(net::StreamReader& stream, CarStreamSample& sample);  // false: short or bad
};

// Euler angles in degrees, 0..360, turned about y, then x, then z (yaw, pitch, roll).
glm::vec3 EulerDegrees(glm::quat rotation);
glm::quat FromEulerDegrees(glm::vec3 degrees);

}  // namespace game
