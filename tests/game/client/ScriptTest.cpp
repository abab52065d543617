#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "game/character/Characters.h"
#include "game/input/GameInputController.h"

using namespace game;

using namespace scenario;

namespace {

// Runs a script on client i, its times counted from now.
void Script(MatchHarness& h, int i, const std::vector<std::pair<double, std::string>>& lines) {
    const double now = h.client(i).app().time().unscaledTime;
    std::string text;
    for (const auto& [at, command] : lines) text += std::to_string(now + at) + " " + command + "\n";
    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(i).script().Load(text, errors)) << (errors.empty() ? "" : errors[0]);
}

TEST(Script, TheStickLookAndHitCommandsPlayAMatchEndToEnd) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.Run(0.5);
    const glm::vec3 from = Own(h, 0)->transform().position();
    // The walk comes before the look: the camera turns the walking character toward where
    // it looks, and the spawn point faces open ground.
    Script(h, 0, {{0.1, "hit Player1 30"},
                  {0.2, "hit Player1 30"},  // gathered with the first: delivered when the window ends
                  {1.0, "stick 0 0.5"},
                  {1.5, "stick 0 0"},
                  {1.6, "look 200 0"}});
    h.Run(2.5);
    EXPECT_TRUE(h.client(0).errors().empty()) << h.client(0).errors()[0];
    EXPECT_TRUE(AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 40; }));
    GameInputController* input = nullptr;
    h.As(0, [&] { input = GameInputController::instance.get(); });
    EXPECT_NEAR(input->moveOffset.x, 200 * 320.0f / 1280, 1e-3);
    glm::vec3 walked = Own(h, 0)->transform().position() - from;
    walked.y = 0;
    EXPECT_GT(glm::length(walked), 0.5f) << "half a stick for half a second";

    // The report carries the character's counters and its spawn point.
    const auto report = nlohmann::json::parse(h.client(1).Report());
    const auto& self = report.at("self");
    for (const char* key : {"pos", "spawn", "hp", "armor", "alive", "frags", "assists", "deaths", "score"})
        EXPECT_TRUE(self.contains(key)) << key;
    EXPECT_EQ(self.at("hp"), 40);
    ASSERT_EQ(report.at("characters").size(), 2u);
    EXPECT_TRUE(report.at("characters")[0].contains("deaths"));
}

TEST(Script, BadArgumentsAreErrorsNamingTheCommand) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 1, GameMode::TeamFight));
    Script(h, 0, {{0, "stick 2 0"}, {0, "look left 3"}, {0, "hit Player0 -5"}, {0, "key Nope down"}});
    h.Run(0.3);
    const auto& errors = h.client(0).errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("stick"), std::string::npos);
    EXPECT_NE(errors[3].find("key"), std::string::npos);
}

}  // namespace
