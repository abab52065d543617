#include <gtest/gtest.h>

#include "game/enemies/ZombieWaves.h"

namespace {

using namespace game;

TEST(ZombieWaves, DefaultClockBeginsWaveOneAt40AndTheLastNeverEnds) {
    const std::vector<Wave> waves = ZombieWaves::Defaults();
    ASSERT_EQ(waves.size(), 12u);
    EXPECT_EQ(waves[0].spawnPeriod, 6);
    EXPECT_EQ(waves[0].spawnChances, (std::vector<float>{3, 3, 3, 1}));
    EXPECT_EQ(ZombieWaves::StartOf(waves, 1), 40);
    EXPECT_EQ(ZombieWaves::StartOf(waves, 11), 440);
    struct Case {
        int current;
        double elapsed;
        int next;
    } cases[] = {
        {0, 0, -1},    {0, 40, -1},  // begins once the time exceeds the start
        {0, 40.01, 1}, {1, 79, -1},  {1, 81, 2},
        {0, 500, 1},   // one wave at a time from where it stands
        {10, 440.5, 11}, {11, 1e6, -1},  // the last wave never ends
        {-1, 0.5, 0},  // before the first wave: wave 0 has begun
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZombieWaves::NextBegun(waves, c.current, c.elapsed), c.next) << c.current << " at " << c.elapsed;
}

TEST(ZombieWaves, TemplatePickFollowsTheRunningSums) {
    struct Case {
        std::vector<float> weights;
        float r;
        int templates;
        int expected;
    } cases[] = {
        {{3, 3, 3, 1}, 0.95f, 4, 3},
        {{3, 3, 3, 1}, 0.6f, 4, 1},  // r must exceed a running sum to pass it
        {{3, 3, 3, 1}, 0.31f, 4, 1},
        {{3, 3, 3, 1}, 0.0f, 4, 0},
        {{3, 3, 3, 1}, 1.0f, 4, 3},
        {{3, 3, 3, 1}, 0.95f, 2, 1},  // past the last template: the last
        {{0, 5, 0, 0}, 0.5f, 4, 1},   // a weight of 0 is never drawn
        {{0, 0, 0, 0}, 0.5f, 4, -1},  // a wave of zeros spawns nothing
        {{}, 0.5f, 4, -1},
        {{3, 3}, 0.5f, 0, -1},        // no templates
        {{-5, 1, 1}, 0.2f, 3, 1},     // a negative weight counts as none
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZombieWaves::PickTemplate(c.weights, c.r, c.templates), c.expected) << "r " << c.r;
}

}  // namespace
