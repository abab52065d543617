#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/enemies/BotAim.h"

namespace {

using namespace game;

// A bot at the origin, a target 20 m off to its side: how long until it may fire, and how
// close its shots go.
TEST(BotAim, ReactsLateTurnsAtAHumanPaceAndMissesByASpread) {
    engine::Random random(7);
    BotAim aim;
    aim.SetDirection({0, 0, 1});
    const glm::vec3 eye{0, 1.6f, 0}, target{20, 1.2f, 0};
    aim.Track(5, 0, random);
    double firstFire = -1;
    std::vector<float> errors;
    for (int i = 0; i < 300; ++i) {
        const double now = i * 0.02;
        const glm::vec3 look = aim.Step(eye, target, 0.02f, now, random);
        if (now < 0.25) {
            EXPECT_NEAR(BotAim::AngleBetween(look - eye, {0, 0, 1}), 0, 0.01f) << "before reacting";
        }
        if (aim.CanFire(now) && firstFire < 0) firstFire = now;
        if (now > 2) errors.push_back(BotAim::AngleBetween(look - eye, target - eye));
    }
    // Reaction 0.25..0.55 s, then about 90° at 220°/s.
    EXPECT_GT(firstFire, 0.6);
    EXPECT_LT(firstFire, 1.1);
    float worst = 0, total = 0;
    for (float e : errors) {
        worst = std::max(worst, e);
        total += e;
    }
    EXPECT_GT(total / float(errors.size()), 0.2f) << "never perfectly still";
    EXPECT_LT(worst, 5.0f) << "within the fire cone";

    aim.Track(9, 6, random);  // a new target: reacting again
    EXPECT_FALSE(aim.CanFire(6.1));
    aim.Track(0, 7, random);
    EXPECT_FALSE(aim.CanFire(8));
}

}  // namespace
