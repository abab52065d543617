/*
 * Feeds the map loader broken, mismatched and absent map files and checks that a usable arena
 * still comes up. The fixture creates a temporary content folder, points ARENA_CONTENT_DIR at it
 * before the test body runs, and puts the old setting back afterwards. For each case the test
 * rewrites or deletes the Dust2 file, loads the scene, and expects exactly one new error that
 * names the map and the reason. The fallback scene must then have a ground, one point in each
 * container, and an answer to the point queries made here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/match/MapLayout.h"
#include "tests/game/match/MapSceneFixture.h"

using namespace game;

namespace {

namespace fs = std::filesystem;
using namespace MapContainers;

// Points the content folder at a scratch copy holding one doctored map file.
class FallbackScene : public MapSceneFixture {
protected:
    FallbackScene() {
        // The process id and test name keep test processes running side by side out of each
        // other's folder.
        dir_ = fs::temp_directory_path() /
               ("arena_maps_" + std::to_string(::getpid()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "maps");
        // Copied into a string before setenv runs, because the pointer from getenv may not survive
        // a change to the variable.
        if (const char* old = std::getenv("ARENA_CONTENT_DIR")) previous_ = old;
        setenv("ARENA_CONTENT_DIR", dir_.c_str(), 1);
    }
    ~FallbackScene() override {
        // An empty previous_ means there was nothing to restore, so the variable is removed
        // instead of being left on a deleted folder.
        if (previous_.empty())
            unsetenv("ARENA_CONTENT_DIR");
        else
            setenv("ARENA_CONTENT_DIR", previous_.c_str(), 1);
        fs::remove_all(dir_);
    }
    void WriteMap(const std::string& scene, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the scene is loaded. Opening it also wipes the text of the previous case.
        std::ofstream(dir_ / "maps" / (scene + ".json")) << text;
    }
    void RemoveMap(const std::string& scene) { fs::remove(dir_ / "maps" / (scene + ".json")); }

private:
    fs::path dir_;
    std::string previous_;
};

TEST_F(FallbackScene, BrokenOrMissingMapFileStillGivesAPlayableScene) {
    struct Case {
        const char* what;
        const char* file;  // null: no file at all
        const char* reason;
    } cases[] = {
        {"not JSON", "{\"map\": \"Dust2\", \"ground\": ", "not valid JSON"},
        {"bad block",
         R"({"map": "Dust2", "ground": {"shape": "wedge", "pos": [0, 0, 0], "size": [1, 1, 1]}})",
         "unknown \"shape\" \"wedge\""},
        {"another map's file",
         R"({"map": "Lava", "ground": {"shape": "box", "pos": [0, -0.5, 0], "size": [9, 1, 9]}})",
         "describes map 'Lava'"},
        {"missing", nullptr, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so the "missing" case has to delete the file its predecessor
        // wrote.
        if (c.file)
            WriteMap("Dust2", c.file);
        else
            RemoveMap("Dust2");
        // The log keeps growing from case to case, so the check is for one more error than before
        // and not for a total of one.
        const size_t errorsBefore = app.log().errors().size();
        ArenaScript* arena = Load("Dust2", GameMode::TeamFight);

        const auto errors = app.log().errors();
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        EXPECT_NE(errors.back().find("Dust2"), std::string::npos) << errors.back();
        EXPECT_NE(errors.back().find(c.reason), std::string::npos) << errors.back();
        ASSERT_NE(arena, nullptr);
        engine::GameObject* map = app.world().Find("Map");
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->transform().Find("Ground"), nullptr);
        for (const char* container :
             {kRespawnPoints, kTeamAPoints, kTeamBPoints, kBonusPoints, kZombieSpawnPoints,
              kBattleRoyalePvPLobbyPoints, kBattleRoyaleTeamALobbyPoints,
              kBattleRoyaleTeamBLobbyPoints}) {
            engine::Transform* holder = map->transform().Find(container);
            ASSERT_NE(holder, nullptr) << container;
            EXPECT_EQ(holder->childCount(), 1u) << container;
        }
        EXPECT_NE(arena->GetRespawnPoint(TeamID::TeamA), nullptr);
        EXPECT_NE(arena->GetRespawnPoint(TeamID::TeamB), nullptr);
        EXPECT_NE(arena->GetRandomRespawnPoint(), nullptr);
        EXPECT_NE(arena->GetBattleRoyalePvPLobbyPoint(), nullptr);
        EXPECT_NE(arena->GetBattleRoyaleTeamsLobbyPoint(TeamID::TeamB), nullptr);
        // Each container holds a single point, so index 7 is past the end and goes through the
        // random fallback.
        EXPECT_NE(arena->GetBattleRoyalePvPPointAtIndex(7), nullptr);
        EXPECT_NE(arena->GetHiddenRespawnPoint(), nullptr);
        EXPECT_EQ(arena->ZombieSpawnPoints.size(), 1u);
    }
}

}  // namespace
