/*
 * Checks how a copy's pose is worked out from buffered samples and a render time: blended between
 * two samples, taken whole from one, or refused. Place also writes the index of the sample it
 * used, or -1 when it found none.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/character/CopyPlacement.h"

using namespace game;

namespace {

StreamBuffer<BufferRecord> Samples(std::initializer_list<BufferRecord> records) {
    StreamBuffer<BufferRecord> b;
    for (const BufferRecord& r : records) b.Add(r);
    return b;
}

float Yaw(const CopyPose& p) { return engine::Transform::EulerFromQuat(p.rot).y; }

TEST(CopyPlacement, ACopyBlendsBetweenTheSamplesAroundTheRenderTime) {
    // 10.1 is a third of the way from 10.0 to 10.3, so x is 3 / 3 = 1, yaw 10 + 30 / 3 = 20 and
    // spineY -20 + 60 / 3 = 0.
    auto buffer = Samples({{{0, 0, 0}, 10.0, 10, -20}, {{3, 0, 0}, 10.3, 40, 40}});
    int index = -2;
    auto pose = CopyPlacement::Place(buffer, 10.1, {0, 0, 0}, index);
    ASSERT_TRUE(pose);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(pose->pos.x, 1, 1e-4);
    EXPECT_NEAR(Yaw(*pose), 20, 0.05);
    EXPECT_NEAR(pose->spineY, 0, 1e-4);
}

TEST(CopyPlacement, NoSampleOldEnoughLeavesTheCopyAndTheNewestIsTakenExactly) {
    auto buffer = Samples({{{0, 0, 0}, 10.0, 0, 0}, {{3, 0, 0}, 10.3, 90, 0}});
    int index = 0;
    EXPECT_FALSE(CopyPlacement::Place(buffer, 9.9, {0, 0, 0}, index));
    EXPECT_EQ(index, -1);
    // Past the newest sample the pose is not extrapolated: x stays at 3.
    auto newest = CopyPlacement::Place(buffer, 11, {0, 0, 0}, index);
    ASSERT_TRUE(newest);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(newest->pos, glm::vec3(3, 0, 0));
    EXPECT_NEAR(Yaw(*newest), 90, 0.05);
}

TEST(CopyPlacement, OneSampleIsTakenAtOnceAndTheBufferKeepsFour) {
    auto one = Samples({{{5, 1, 2}, 50.0, 0, 0}});
    int index = -1;
    // A lone sample is used even though its time, 50, lies after the render time, 0.
    auto pose = CopyPlacement::Place(one, 0, {0, 0, 0}, index);
    ASSERT_TRUE(pose);
    EXPECT_EQ(pose->pos, glm::vec3(5, 1, 2));

    StreamBuffer<BufferRecord> many;
    for (int i = 0; i < 6; ++i) many.Add({{float(i), 0, 0}, double(i), 0, 0});
    EXPECT_EQ(many.size(), 4u);
    EXPECT_EQ(many.front().pos.x, 2);
}

TEST(CopyPlacement, TheYawBlendTakesTheShortWayAndKeepsPitch) {
    // From 350 to 10 is 20 degrees across zero, so halfway is 0, not 180.
    auto buffer = Samples({{{0, 0, 0}, 0.0, 350, 0}, {{0, 0, 0}, 1.0, 10, 0}});
    int index = -1;
    auto pose = CopyPlacement::Place(buffer, 0.5, {15, 0, 0}, index);
    ASSERT_TRUE(pose);
    const glm::vec3 e = engine::Transform::EulerFromQuat(pose->rot);
    // Maps a yaw such as 359.95 to -0.05, so that either side of zero passes.
    EXPECT_NEAR(e.y < 180 ? e.y : e.y - 360, 0, 0.1);
    EXPECT_NEAR(e.x, 15, 0.1);
}

}  // namespace
