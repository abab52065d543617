/*
 * Plays the sandbox mode from outside, by scripted commands and the client's JSON report. The
 * first test builds a map, saves it, reopens it from the menu and lets a second client join; the
 * second carries, throws and deletes objects. Commands take effect only as the harness steps, so a
 * test loads a script, steps until the report shows the result, and only then goes on. Aiming has
 * no command here and is set on the character directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Transform.h"
#include "game/character/Characters.h"
#include "game/match/GameController.h"
#include "tests/support/MatchHarness.h"

using namespace game;

namespace {

// Every call parses a new report, so a stored result is a snapshot that does not follow the match.
nlohmann::json Report(MatchHarness& h, int i) { return nlohmann::json::parse(h.client(i).Report()); }

void RunScript(MatchHarness& h, int i, const std::string& script) {
    std::vector<std::string> errors;
    // A failed ASSERT leaves only this helper, not the calling test. The first error is read only
    // on failure, when the list has something to show.
    ASSERT_TRUE(h.client(i).script().Load(script, errors)) << errors.front();
}

// A player who makes a sandbox room on a map with an inventory.
int OpenYard(MatchHarness& h) {
    ClientOptions create;
    create.create = "yard";
    create.mode = "Sandbox";
    create.map = "Proto01";
    return h.AddClient(create);
}

size_t PlacedCount(MatchHarness& h, int i) {
    const auto r = Report(h, i);
    // A report may have no "placed" entry, which counts as 0 so that the polling conditions can go
    // on asking.
    return r.contains("placed") ? r["placed"].size() : 0;
}

// A built map is saved from the match, listed in the menu and reopened as a new room with
// its objects; everyone who joins that room sees them.
TEST(SandboxScript, BuildSaveReopenAndJoin) {
    MatchHarness h;
    const int builder = OpenYard(h);
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(builder); }, 900));

    // The inventory is opened again before the second object is placed.
    RunScript(h, builder, "0 inventory open\n0 place 0_Crate\n0 inventory open\n0 place 0_Barrel\n");
    ASSERT_TRUE(h.StepUntil([&] { return PlacedCount(h, builder) == 2; }));
    EXPECT_TRUE(h.client(builder).errors().empty());
    RunScript(h, builder, "0 save Fort \"one\"\n");
    h.Step(2);
    const auto saved = Report(h, builder)["savedGames"];
    ASSERT_EQ(saved.size(), 1u);
    const std::string title = saved[0];
    // Finding the text at position 0 is a prefix test: the saved title is the given name followed
    // by " game_" and an ending that the test does not fix.
    EXPECT_EQ(title.rfind("Fort \"one\" game_", 0), 0u) << title;

    // Back in the menu, the list reopens it.
    h.As(builder, [] { GameController::instance.get()->GoToMainMenu(); });
    ASSERT_TRUE(h.StepUntil([&] { return Report(h, builder)["screen"] == "MainMenu"; }, 300));
    // Loading takes the name as the player typed it, while the reopened room carries the full
    // saved title.
    RunScript(h, builder, "0 load Fort \"one\"\n");
    // Both conditions matter, since the player may be in the room before the saved objects are
    // counted.
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(builder) && PlacedCount(h, builder) == 2; }, 900));
    const auto room = Report(h, builder)["room"];
    EXPECT_EQ(room["name"], title);
    EXPECT_EQ(room["gameType"], "Sandbox");
    EXPECT_EQ(room["map"], "Proto01");
    EXPECT_EQ(room["maxPlayers"], 10);

    ClientOptions join;
    // The guest finds the room by its full title, the one checked in the room report above.
    join.join = title;
    const int guest = h.AddClient(join);
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(guest) && PlacedCount(h, guest) == 2; }, 900));
    std::vector<std::string> items;
    const auto seen = Report(h, guest);
    for (const auto& p : seen["placed"]) items.push_back(p["item"]);
    // Sorted because the order in which the guest lists the objects is not part of the check.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"Barrel", "Crate"}));

}

TEST(SandboxScript, CarryCommandsAndTheReport) {
    MatchHarness h;
    const int builder = OpenYard(h);
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(builder); }, 900));
    RunScript(h, builder, "0 inventory open\n0 place 0_Crate\n");
    ASSERT_TRUE(h.StepUntil([&] { return PlacedCount(h, builder) == 1; }));
    h.Run(1);
    // Aim at the crate and pick it up.
    h.As(builder, [&] {
        CharacterMotor* me = OurCharacter();
        const auto p = Report(h, builder)["placed"][0]["pos"];
        // Aims half a unit above the reported position of the crate, so that select has it as its
        // target.
        me->TargetAndLookPoint = {float(p[0]), float(p[1]) + 0.5f, float(p[2])};
    });
    RunScript(h, builder, "0 select\n");
    // carriedBy is null while nobody holds the object; a name there means the pickup has gone
    // through.
    ASSERT_TRUE(h.StepUntil([&] { return !Report(h, builder)["placed"][0]["carriedBy"].is_null(); }));
    EXPECT_EQ(Report(h, builder)["placed"][0]["carriedBy"], Report(h, builder)["self"]["name"]);
    RunScript(h, builder, "0 turn 90\n0 drop\n");
    ASSERT_TRUE(h.StepUntil([&] { return Report(h, builder)["placed"][0]["carriedBy"].is_null(); }));
    EXPECT_TRUE(h.client(builder).errors().empty());

    // Picked up again and thrown: it flies off along the carry line.
    auto at = [&] {
        const auto p = Report(h, builder)["placed"][0]["pos"];
        return glm::vec3(float(p[0]), float(p[1]), float(p[2]));
    };
    h.Run(1);
    h.As(builder, [&] { OurCharacter()->TargetAndLookPoint = at() + glm::vec3(0, 0.5f, 0); });
    RunScript(h, builder, "0 select\n");
    ASSERT_TRUE(h.StepUntil([&] { return !Report(h, builder)["placed"][0]["carriedBy"].is_null(); }));
    // Lifted with the aim, then thrown.
    h.As(builder, [&] { OurCharacter()->TargetAndLookPoint = at() + glm::vec3(0, 3, 0); });
    h.Run(0.5);
    // Taken after the lift has had time to finish, so the distance below measures the throw alone.
    const glm::vec3 before = at();
    RunScript(h, builder, "0 throw 0.2\n");
    ASSERT_TRUE(h.StepUntil([&] { return Report(h, builder)["placed"][0]["carriedBy"].is_null(); }));
    h.Run(0.4);
    // Only x and z are compared, so dropping straight down from the raised position would not pass
    // for a throw.
    EXPECT_GT(glm::distance(glm::vec2(at().x, at().z), glm::vec2(before.x, before.z)), 1.5f);

    // A barrel put down in front of us, picked up and deleted.
    RunScript(h, builder, "0 inventory open\n0 place 0_Barrel\n");
    ASSERT_TRUE(h.StepUntil([&] { return PlacedCount(h, builder) == 2; }));
    h.Run(1);
    const auto placed = Report(h, builder)["placed"];
    h.As(builder, [&] {
        // The crate is still in the list, so the barrel is looked up by its item name and not by
        // its place.
        for (const auto& p : placed)
            if (p["item"] == "Barrel")
                OurCharacter()->TargetAndLookPoint = {float(p["pos"][0]), float(p["pos"][1]) + 0.5f, float(p["pos"][2])};
    });
    // Both commands are due at once and run in the order written, so the barrel is picked up
    // before it is deleted.
    RunScript(h, builder, "0 select\n0 delete\n");
    ASSERT_TRUE(h.StepUntil([&] { return PlacedCount(h, builder) == 1; }));
    EXPECT_EQ(Report(h, builder)["placed"][0]["item"], "Crate");
    EXPECT_TRUE(h.client(builder).errors().empty());

    // An unknown item must be reported as an error that names it.
    RunScript(h, builder, "0 place NoSuchItem\n");
    h.Step(2);
    ASSERT_FALSE(h.client(builder).errors().empty());
    EXPECT_NE(h.client(builder).errors().back().find("NoSuchItem"), std::string::npos);
}

}  // namespace
