#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <vector>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"

using namespace game;

using namespace scenario;

namespace {

// The owner's x at a server time, from the positions it had (linear in between).
double XAt(const std::map<double, double>& history, double t) {
    auto hi = history.lower_bound(t);
    if (hi == history.begin()) return hi->second;
    if (hi == history.end()) return std::prev(hi)->second;
    auto lo = std::prev(hi);
    return lo->second + (hi->second - lo->second) * (t - lo->first) / (hi->first - lo->first);
}

TEST(Sync, ACopyFollowsItsOwnerTwoTenthsOfASecondBehindUnderDelayAndLoss) {
    MatchHarness::Options options;
    options.frameSeconds = 1.0 / 60;
    options.network.delaySeconds = 0.03;
    options.network.jitterSeconds = 0.02;
    options.network.lossRate = 0.1;
    MatchHarness h(options);
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.Run(1.0);

    // The owner flies steadily away from the other character, high above the map, so
    // nothing stands in its way.
    CharacterMotor* owner = Own(h, 0);
    const glm::vec3 start = owner->transform().position();
    glm::vec3 away = start - Own(h, 1)->transform().position();
    away.y = 0;
    away = glm::length(away) > 0.01f ? glm::normalize(away) : glm::vec3(1, 0, 0);
    const float speed = 2;  // units per second
    std::map<double, double> history;  // server time -> distance walked
    std::vector<double> errors;
    for (int frame = 0; frame < 300; ++frame) {
        const float walked = speed * float(frame) / 60;
        h.As(0, [&] {
            glm::vec3 p = start + away * walked;
            p.y = start.y + 40;
            owner->transform().SetPosition(p);
        });
        h.Step();
        history[GameController::serverTime.in(h.client(0).app())] = walked;
        if (frame < 60) continue;  // let the copy catch up with the motion
        const double shownAt = GameController::serverTime.in(h.client(1).app()) - 0.2;
        glm::vec3 d = SeenBy(h, 1, 0)->transform().position() - start;
        d.y = 0;
        errors.push_back(std::abs(glm::dot(d, away) - XAt(history, shownAt)));

    }
    ASSERT_FALSE(errors.empty());
    std::sort(errors.begin(), errors.end());
    // Mostly on the owner's path of 0.2 s ago (2 cm coarse samples, clocks a frame apart;
    // the owner itself is 0.4 ahead). A late or lost sample holds the copy at the last one
    // for at most about a sample's spacing.
    EXPECT_LT(errors[errors.size() / 2], 0.03);
    EXPECT_LT(errors.back(), speed * 0.25);
}

TEST(Sync, ACopyWaitsUntilItsSamplesAreOldEnough) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.Run(1.0);
    CharacterMotor* copy = SeenBy(h, 1, 0);
    const glm::vec3 before = copy->transform().position();
    h.As(0, [&] { Own(h, 0)->transform().SetPosition(before + glm::vec3(5, 0, 0)); });
    h.Run(0.1);
    EXPECT_NEAR(copy->transform().position().x, before.x, 0.05) << "shown 0.2 s in the past";
    h.Run(0.6);
    EXPECT_NEAR(copy->transform().position().x, before.x + 5, 0.05);
}

TEST(Sync, ALateJoinerGetsEachCharactersHealthAndScoreAtOnce) {
    MatchHarness h;
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(0, GameMode::TeamFight));
    CharacterMotor* first = Own(h, 0);
    h.As(0, [&] {
        first->health().rootReceiver()->Damage(30, 0);
        first->HandleFrag(nullptr);
    });
    h.Run(1.0);
    ASSERT_EQ(first->health().playerInfo.hp, 70);

    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(1, GameMode::TeamFight));
    ASSERT_TRUE(h.StepUntil([&] {
        CharacterMotor* copy = SeenBy(h, 1, 0);
        return copy && copy->health().playerInfo.hp == 70 && copy->scoring().fragsCount == 1 && copy->scoring().score == 10;
    }));
    // The newcomer's own character is whole everywhere, and nobody sent it a snapshot of itself.
    EXPECT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 100; }); }));
}

}  // namespace
