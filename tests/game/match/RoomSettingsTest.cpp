#include <gtest/gtest.h>

#include <string>

#include "engine/core/App.h"
#include "game/match/GameConfigData.h"
#include "game/match/MapID.h"
#include "game/match/PlayerLimits.h"
#include "game/match/RoomProps.h"

using namespace game;

TEST(PlayerLimits, RoomSizeFollowsTheGameType) {
    struct Case {
        int mode;
        int players;
    } cases[] = {
        {int(GameMode::PvP), 15},
        {int(GameMode::TeamFight), 12},
        {int(GameMode::Sandbox), 10},
        {int(GameMode::ZombieSurvival), 10},
        {int(GameMode::CaptureFlag), 18},
        {int(GameMode::BattleRoyalePvP), 20},
        {int(GameMode::BattleRoyaleTeams), 20},
        {int(GameMode::PlantBomb), 18},
        {8, 10},
        {9, 10},
        {-1, 10},
        {255, 10},  // not a game type
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MaxPlayersCountPerMode(c.mode), c.players) << "mode " << c.mode;
        EXPECT_LE(MaxPlayersCountPerMode(c.mode), kMaxPlayersInRoom);
    }
    EXPECT_EQ(kMaxPlayersInRoom, 20);
}

TEST(RoomProps, LobbyListsStartTimeModeMapPasswordInThatOrder) {
    ASSERT_EQ(RoomProps::kLobbyListed.size(), 4u);
    EXPECT_STREQ(RoomProps::kLobbyListed[0], "st");
    EXPECT_STREQ(RoomProps::kLobbyListed[1], "md");
    EXPECT_STREQ(RoomProps::kLobbyListed[2], "mp");
    EXPECT_STREQ(RoomProps::kLobbyListed[3], "ps");
}

TEST(MapNames, SceneNameIsTheEnumeratorName) {
    EXPECT_EQ(SceneName(MapID(15)), "QuillmothHouse");
    EXPECT_EQ(SceneName(MapID(35)), "MilitaryBase2");
    EXPECT_EQ(SceneName(MapID(0)), "Proto01");
    // Saved games name their map in whatever case; every map reads back from its name.
    for (int i = 0; i < kMapCount; ++i) {
        std::string lower = SceneName(MapID(i));
        for (char& ch : lower) ch = char(std::tolower((unsigned char)ch));
        EXPECT_EQ(ParseMapIDIgnoreCase(lower), MapID(i)) << lower;
    }
    EXPECT_EQ(ParseMapIDIgnoreCase("QUILLMOTHHOUSE"), MapID::QuillmothHouse);
    EXPECT_EQ(ParseMapIDIgnoreCase("Quillmoth"), std::nullopt);
}

TEST(GameConfigData, DefaultsAndTheGameTypeOfEachClient) {
    engine::App red({.name = "red"}), blue({.name = "blue"});
    GameConfigData config;
    EXPECT_EQ(config.levelDuration, 220);
    EXPECT_TRUE(config.savedGame.title.empty());
    CurrentGameMode.in(red) = GameMode::PlantBomb;
    {
        engine::App::Scope s(red);
        EXPECT_EQ(*CurrentGameMode, GameMode::PlantBomb);
    }
    {
        engine::App::Scope s(blue);
        EXPECT_EQ(*CurrentGameMode, GameMode::PvP);
    }
}
