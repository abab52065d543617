#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "game/match/GameConfigData.h"
#include "game/match/MapID.h"
#include "game/match/PlayerLimits.h"
#include "game/match/MultiplayerController.h"
#include "game/match/RoomProps.h"
#include "net/protocol/Framing.h"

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
}

// The create-room request of a team fight on Dust2 with a password, byte for byte as
// net/PROTOCOL.md lays it out: a change to the game's request or to the encoding shows here.
TEST(RoomProps, ACreateRoomRequestIsTheBytesTheProtocolDescribes) {
    const net::CreateRoom request =
        MultiplayerController::CreateRoomRequest("r1", GameMode::TeamFight, int32_t(MapID::Dust2), "pw", 0);
    const std::vector<uint8_t> expected = {
        5, 34,                       // kind CreateRoom, body length
        2, 'r', '1',                 // name
        12,                          // max players: a team fight's size
        1, 1, 1,                     // open, visible, clean up on leave
        2,                           // props: two, in key order
        2, 'm', 'd', 1, 1,           //   "md" u8 1 (team fight)
        2, 'm', 'p', 1, 1,           //   "mp" u8 1 (Dust2)
        4,                           // lobby keys: start time, mode, map, password
        2, 's', 't', 2, 'm', 'd', 2, 'm', 'p', 2, 'p', 's',
        2, 'p', 'w',                 // password, never a property
    };
    EXPECT_EQ(net::EncodeDatagram(request), expected);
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
