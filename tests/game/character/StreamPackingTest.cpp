/*
 * Pins down the compact number formats used to stream a character and the sample built from them.
 * Tables give each input with the value sent and the value shown after unpacking, so rounding and
 * clamping are checked in both directions. The last test sends a whole sample through a writer and
 * a reader.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/character/CharacterStreamSample.h"
#include "game/character/StreamPacking.h"

using namespace game;

namespace {

struct PositionCase {
    float units;
    int16_t sent;
    float shown;
};

TEST(StreamPacking, PositionsTravelInTwoCentimetreStepsAndClampAtTheRange) {
    // One step is 0.02: 12.345 / 0.02 = 617.25 is sent as 617 and shown as 12.34. Larger values
    // stop at the int16 limits, hence 655.34 and -655.36.
    const PositionCase cases[] = {
        {12.345f, 617, 12.34f},     {-12.345f, -617, -12.34f},  // truncated toward zero
        {0.019f, 0, 0},             {655.34f, 32767, 655.34f},
        {1000, 32767, 655.34f},     {-1000, -32768, -655.36f},
    };
    for (const PositionCase& c : cases) {
        EXPECT_EQ(StreamPacking::PackPosition(c.units), c.sent) << c.units;
        EXPECT_NEAR(StreamPacking::UnpackPosition(c.sent), c.shown, 1e-4) << c.units;
    }
}

struct AngleCase {
    float degrees;
    uint8_t sent;
    float shown;
};

TEST(StreamPacking, YawAndSpineTravelInAByte) {
    // 255 steps span 360 degrees: 180 * 255 / 360 = 127.5 is sent as 127, which is 179.3. Beyond
    // 360 the angle clamps and does not wrap, so 400 arrives as 360.
    const AngleCase yaw[] = {{359, 254, 358.6f}, {0, 0, 0}, {180, 127, 179.3f}, {400, 255, 360.0f}};
    for (const AngleCase& c : yaw) {
        EXPECT_EQ(StreamPacking::PackAngle(c.degrees), c.sent) << c.degrees;
        EXPECT_NEAR(StreamPacking::UnpackAngle(c.sent), c.shown, 0.05) << c.degrees;
    }
    // The spine covers -100..+80: below the range it arrives as -100.
    const AngleCase spine[] = {{-100, 0, -100}, {-150, 0, -100}, {80, 127, 79.3f}, {0, 70, -1.17f}};
    for (const AngleCase& c : spine) {
        EXPECT_EQ(StreamPacking::PackSpine(c.degrees), c.sent) << c.degrees;
        EXPECT_NEAR(StreamPacking::UnpackSpine(c.sent), c.shown, 0.05) << c.degrees;
    }
}

TEST(CharacterStreamSample, RoundTripsInNineBytesAndRefusesAShortSample) {
    CharacterStreamSample sent;
    // 700 lies outside the range on purpose and must arrive as 655.34.
    sent.pos = {12.345f, -3.5f, 700};
    sent.eulerY = 359;
    sent.runAnimIndex = 2;
    sent.spineY = 80;
    std::vector<uint8_t> bytes;
    net::StreamWriter writer(bytes);
    sent.Write(writer);
    ASSERT_EQ(bytes.size(), 9u);

    CharacterStreamSample got;
    net::StreamReader reader(bytes);
    ASSERT_TRUE(got.Read(reader));
    EXPECT_NEAR(got.pos.x, 12.34f, 1e-4);
    EXPECT_NEAR(got.pos.y, -3.5f, 1e-4);
    EXPECT_NEAR(got.pos.z, 655.34f, 1e-4);
    EXPECT_NEAR(got.eulerY, 358.6f, 0.05);
    EXPECT_EQ(got.runAnimIndex, 2);
    EXPECT_NEAR(got.spineY, 79.3f, 0.05);

    // With one byte missing, Read must fail and leave the target as it was, not half filled.
    bytes.pop_back();
    CharacterStreamSample untouched;
    net::StreamReader shortReader(bytes);
    EXPECT_FALSE(untouched.Read(shortReader));
    EXPECT_FALSE(shortReader.ok());
    EXPECT_EQ(untouched.pos, glm::vec3(0));
}

}  // namespace
