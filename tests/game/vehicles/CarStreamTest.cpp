/*
 * Checks the compact sample that carries a car's pose, steering and speed over the network. Pack
 * squeezes the values into small integers, Write and Read move them through a byte stream, and the
 * accessors turn them back. The tests fix the rounding and clamping of each field, then send one
 * whole pose through.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game/vehicles/CarStreamSample.h"

using namespace game;

namespace {

TEST(CarStream, SteeringTravelsAsAByteAroundOneHundred) {
    struct Case {
        float steer;
        uint8_t sent;
    };
    // The byte is (steer + 1) * 100 after clamping to -1..1, so 0.5 travels as 150 and -3 as 0.
    for (Case c : {Case{-1, 0}, Case{0, 100}, Case{1, 200}, Case{0.5f, 150}, Case{-3, 0}}) {
        const CarStreamSample s = CarStreamSample::Pack({}, {1, 0, 0, 0}, c.steer, 0);
        EXPECT_EQ(s.steer, c.sent) << c.steer;
        EXPECT_NEAR(s.steering(), std::clamp(c.steer, -1.0f, 1.0f), 1e-6f) << c.steer;
    }
}

TEST(CarStream, PositionsInCentimetresClampAtTheRange) {
    const CarStreamSample s = CarStreamSample::Pack({400, -12.345f, -400}, {1, 0, 0, 0}, 0, 0);
    // 400 m is 40000 cm, too much for 16 bits. The negative side reaches one centimetre further.
    EXPECT_EQ(s.x, 32767);
    EXPECT_EQ(s.y, -1234);  // truncated toward zero
    EXPECT_EQ(s.z, -32768);
    EXPECT_NEAR(s.position().x, 327.67f, 1e-4f);
    EXPECT_NEAR(s.position().y, -12.34f, 1e-4f);
    EXPECT_NEAR(s.position().z, -327.68f, 1e-4f);
}

TEST(CarStream, HeadingOf359DegreesIsSentAs254AndSquaredSpeedCapsAt255) {
    const glm::quat heading = glm::angleAxis(glm::radians(359.0f), glm::vec3(0, 1, 0));
    const CarStreamSample s = CarStreamSample::Pack({}, heading, 0, 900);
    // A full turn is 255 steps: 359 / 360 * 255 = 254.3, cut to 254, which reads back as about
    // 358.6.
    EXPECT_EQ(s.rotY, 254);
    EXPECT_EQ(s.rotX, 0);
    EXPECT_EQ(s.rotZ, 0);
    EXPECT_NEAR(float(s.rotY) * CarStreamSample::kAngleUnscale, 358.6f, 0.05f);
    EXPECT_EQ(s.sqrSpeed, 255);
    // The fraction is dropped, not rounded.
    EXPECT_EQ(CarStreamSample::Pack({}, heading, 0, 63.9f).sqrSpeed, 63);
}

TEST(CarStream, APoseSurvivesTheTripWithinItsSteps) {
    const glm::vec3 at(12.3456f, 1.25f, -87.6f);
    // Yaw 130°, pitch 8°, roll −5°: a car climbing a bank in a turn.
    const glm::quat turn = FromEulerDegrees({8, 130, 355});
    // Angles come back within 0..360, so a roll of -5 is compared as 355.
    const glm::vec3 euler = EulerDegrees(turn);
    EXPECT_NEAR(euler.x, 8, 1e-3f);
    EXPECT_NEAR(euler.y, 130, 1e-3f);
    EXPECT_NEAR(euler.z, 355, 1e-3f);

    net::StreamWriter w;
    CarStreamSample::Pack(at, turn, -0.25f, 100).Write(w);
    // Three 16-bit coordinates, three angle bytes, steering and squared speed: 6 + 3 + 1 + 1.
    EXPECT_EQ(w.size(), 11u);
    net::StreamReader r(w.buffer());
    CarStreamSample back;
    ASSERT_TRUE(CarStreamSample::Read(r, back));
    EXPECT_LT(glm::length(back.position() - at), 0.015f);
    // Each angle is within one 1.41° step: the whole turn within about 2.5°.
    const float off = glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(back.rotation(), turn)))));
    // The angle above uses the absolute dot product because q and -q are the same rotation; the
    // min keeps rounding from pushing acos past 1 into NaN.
    EXPECT_LT(off, 2.5f);
    EXPECT_NEAR(back.steering(), -0.25f, 1e-6f);
    EXPECT_EQ(back.squaredSpeed(), 100);

    // A short sample is refused, not half read.
    net::StreamWriter shortOne;
    shortOne.WriteI16(5);
    net::StreamReader rs(shortOne.buffer());
    EXPECT_FALSE(CarStreamSample::Read(rs, back));
}

}  // namespace
