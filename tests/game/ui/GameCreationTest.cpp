/*
 * Drives the game-creation screen through taps in whole clients and checks what ends up in the
 * room. A test adds clients, opens the screen with OpenCreation and taps elements by id, then
 * reads the screen object or the joined room. Per-client globals such as CurrentGameMode are read
 * inside h.As. Creating, listing and joining rooms take several frames, so those results are
 * awaited with StepUntil, while label changes are checked straight after the tap.
 */
#include "ScreensFixture.h"

#include <regex>

#include "engine/ui/Label.h"
#include "game/match/MultiplayerController.h"
#include "game/ui/AvailableRoomRowItem.h"
#include "game/ui/MapItemButton.h"

using namespace game;

namespace {

using GameCreation = ScreensFixture;

TEST_F(GameCreation, ThePlayerCountStaysBetweenOneAndTheTypesLimit) {
    const int c = AddClient();
    ASSERT_TRUE(OpenCreation(c));
    GameTypeSelectScreen& screen = Creation(c);
    auto count = [&] { return screen.playersCountLabel->text; };
    EXPECT_EQ(count(), "12");  // team fight's size
    ASSERT_TRUE(Tap(c, "players_plus"));
    EXPECT_EQ(count(), "12");
    // Eleven taps bring 12 down to 1; the other nine must leave it there.
    for (int i = 0; i < 20; ++i) Tap(c, "players_minus");
    EXPECT_EQ(count(), "1");
    ASSERT_TRUE(Tap(c, "players_plus"));
    EXPECT_EQ(count(), "2");

    // A bigger type leaves the count and lets it grow to its own limit; a smaller one cuts it.
    ASSERT_TRUE(Tap(c, "mode_PvP"));
    EXPECT_EQ(count(), "2");
    // From 2 it takes 13 taps to reach 15, so the last seven press against the limit.
    for (int i = 0; i < 20; ++i) Tap(c, "players_plus");
    EXPECT_EQ(count(), "15");
    ASSERT_TRUE(Tap(c, "mode_TeamFight"));
    EXPECT_EQ(count(), "12");
    EXPECT_EQ(screen.maxPlayersCount, 12);
}

TEST_F(GameCreation, TheMapListHoldsTheTypesMapsWithTheFirstChosen) {
    const int c = AddClient();
    ASSERT_TRUE(OpenCreation(c));
    GameTypeSelectScreen& screen = Creation(c);
    // The mode tapped last stays selected, so the second-map part below works on team fight's
    // maps.
    for (const char* mode : {"mode_Sandbox", "mode_CaptureFlag", "mode_TeamFight"}) {
        ASSERT_TRUE(Tap(c, mode));
        ASSERT_FALSE(screen.mapItems.empty()) << mode;
        // Drops the five characters of "mode_", so "mode_Sandbox" is parsed as "Sandbox".
        const GameMode chosen = *ParseGameMode(std::string(mode).substr(5));
        h.As(c, [&] {
            EXPECT_EQ(*CurrentGameMode, chosen);
            EXPECT_EQ(MultiplayerController::instance.get()->selectedMapID, int32_t(screen.mapItems.front()->mapID));
        });
        EXPECT_EQ(screen.selectedMapItem(), screen.mapItems.front()) << mode;
    }
    ASSERT_GE(screen.mapItems.size(), 2u);
    MapItemButton* second = screen.mapItems[1];
    ASSERT_TRUE(Tap(c, second->id()));
    EXPECT_EQ(screen.selectedMapItem(), second);
    h.As(c, [&] { EXPECT_EQ(MultiplayerController::instance.get()->selectedMapID, int32_t(second->mapID)); });
}

// The game-creation screen's room with 8 players, no title: listed with its 8, named
// "Game" and a number, and never offered to quick match.
TEST_F(GameCreation, AnEightPlayerRoomIsListedWithEightAndNeverQuickMatched) {
    const int owner = AddClient(), browser = AddClient(), quick = AddClient();
    ASSERT_TRUE(OpenCreation(owner));
    // Four taps from team fight's 12 give 8.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Tap(owner, "players_minus"));
    ASSERT_TRUE(Tap(owner, "create_room"));
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(owner); }));
    const std::string name = Room(owner).name;
    EXPECT_EQ(Room(owner).maxPlayers, 8);
    std::smatch number;
    // regex_match must cover the whole name, and the match refers into the string, so it needs the
    // local copy rather than a temporary.
    ASSERT_TRUE(std::regex_match(name, number, std::regex("Game([0-9]+)"))) << name;
    EXPECT_GE(std::stoi(number[1]), 1);
    EXPECT_LE(std::stoi(number[1]), 9998);

    ASSERT_TRUE(OpenRoomList(browser));
    EXPECT_EQ(RoomList(browser).networkDebugLog->text, "JoinedLobby");
    EXPECT_FALSE(Shown(browser, "connection_loading"));
    AvailableRoomRowItem* row = nullptr;
    // The row appears only once the list has the room, so the lookup is repeated and null means
    // not yet.
    ASSERT_TRUE(h.StepUntil([&] {
        h.As(browser, [&] { row = RoomList(browser).ShowRowOf(name); });
        return row != nullptr;
    }));
    EXPECT_EQ(row->roomName->text, name);
    EXPECT_EQ(row->maxPlayersCount->text, "8");
    EXPECT_EQ(row->currentPlayersCount->text, "1");

    // The same mode as the owner's room, which still has free places, so a different name shows
    // that it was passed over.
    ASSERT_TRUE(h.QuickMatch(quick, GameMode::TeamFight));
    EXPECT_NE(Room(quick).name, name);
    EXPECT_EQ(Room(quick).maxPlayers, 12);
}

TEST_F(GameCreation, ARefusedCreationTakesTheLoadingOverlayAway) {
    const int first = AddClient(), second = AddClient();
    for (int c : {first, second}) {
        ASSERT_TRUE(OpenCreation(c));
        Type(c, "game_title", "twins");
    }
    ASSERT_TRUE(Tap(first, "create_room"));
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(first); }));
    // The title is taken by now, as the first client is already in its room.
    ASSERT_TRUE(Tap(second, "create_room"));
    // Checked before the wait, which would otherwise pass at once if the overlay had never come
    // up.
    EXPECT_TRUE(Shown(second, "loading_text"));
    ASSERT_TRUE(h.StepUntil([&] { return !Shown(second, "loading_text"); }));
    EXPECT_FALSE(InRoom(second));
    EXPECT_TRUE(Creation(second).isActive) << "the player stays on the creation screen to try another title";
}

}  // namespace
