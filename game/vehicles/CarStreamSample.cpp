/*
 * Packs a car's pose, steering and squared speed into small integers and turns them back into
 * floats. Rotations travel as Euler angles and are rebuilt in the same y, x, z order. Values are
 * clamped to their range and cut toward zero, so a round trip can lose up to about one step.
 */
#include "game/vehicles/CarStreamSample.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

int16_t PackPosition(float metres) {
    const float v = std::clamp(metres * CarStreamSample::kPositionScale, -32768.0f, 32767.0f);
    // 12.349 m becomes 1234 and reads back as 12.34. An infinite value has been clamped to the
    // edge by now, while NaN gives 0.
    return std::isfinite(v) ? int16_t(std::trunc(v)) : 0;
}

uint8_t PackByte(float value) {
    const float v = std::clamp(value, 0.0f, 255.0f);
    // Tests the raw value, so infinity gives 0 here, not 255.
    return std::isfinite(value) ? uint8_t(std::trunc(v)) : 0;
}

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
    return d >= 360 ? 0 : d;
}

}  // namespace

glm::vec3 EulerDegrees(glm::quat rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // R = Ry Rx Rz: row 1, column 2 is −sin x.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    // Near the poles both arguments of these atan2 calls approach zero and the angles would be
    // noise.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // straight up or down: the roll folds into the yaw
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat FromEulerDegrees(glm::vec3 d) {
    return glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
}

CarStreamSample CarStreamSample::Pack(glm::vec3 position, glm::quat rotation, float steerInput, float sqrSpeed) {
    CarStreamSample s;
    s.x = PackPosition(position.x);
    s.y = PackPosition(position.y);
    s.z = PackPosition(position.z);
    const glm::vec3 euler = EulerDegrees(rotation);
    s.rotX = PackByte(euler.x * kAngleScale);
    // A yaw of 270 degrees packs to 191 and unpacks to about 269.7.
    s.rotY = PackByte(euler.y * kAngleScale);
    s.rotZ = PackByte(euler.z * kAngleScale);
    // Shifts −1..1 to 0..200, with 100 as straight ahead; 0.5 becomes 150.
    s.steer = PackByte(steerInput * 100 + 100);
    s.sqrSpeed = PackByte(sqrSpeed);
    return s;
}

glm::vec3 CarStreamSample::position() const {
    return glm::vec3(float(x), float(y), float(z)) * kPositionUnscale;
}

glm::quat CarStreamSample::rotation() const {
    return FromEulerDegrees(glm::vec3(float(rotX), float(rotY), float(rotZ)) * kAngleUnscale);
}

void CarStreamSample::Write(net::StreamWriter& stream) const {
    stream.WriteI16(x);
    stream.WriteI16(y);
    stream.WriteI16(z);
    stream.WriteU8(rotX);
    stream.WriteU8(rotY);
    stream.WriteU8(rotZ);
    stream.WriteU8(steer);
    stream.WriteU8(sqrSpeed);
}

bool CarStreamSample::Read(net::StreamReader& stream, CarStreamSample& s) {
    // Must keep Write's order. It stops at the first failed read, so on false the sample may be
    // half filled.
    return stream.ReadI16(s.x) && stream.ReadI16(s.y) && stream.ReadI16(s.z) && stream.ReadU8(s.rotX) && stream.ReadU8(s.rotY) &&
           stream.ReadU8(s.rotZ) && stream.ReadU8(s.steer) && stream.ReadU8(s.sqrSpeed);
}

}  // namespace game
