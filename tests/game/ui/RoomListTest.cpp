/*
 * Tests the rules behind the room list first and the screen that shows it second. The rules work
 * on plain room infos: changes are merged into a known list, a filter picks what may be shown, and
 * each name gets its display form. The screen tests hand such rooms straight to OnRoomListUpdate
 * and then read rows, page numbers and row details. Order matters throughout, since rooms keep the
 * order in which they were added.
 */
#include "ScreensFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/economy/StorageController.h"
#include "game/match/RoomProps.h"
#include "game/ui/AvailableRoomRowItem.h"
#include "game/ui/RoomListRules.h"

using namespace game;

namespace {

// The defaults describe a room that even a release build lists: a TeamFight room with a map and 1
// of 12 places taken. Tests change one thing at a time from there. Mode and map are stored as
// uint8_t values, the form the filter reads.
net::RoomInfo Listed(std::string name, GameMode mode = GameMode::TeamFight, uint8_t players = 1, uint8_t max = 12) {
    net::RoomInfo r;
    r.name = std::move(name);
    r.playerCount = players;
    r.maxPlayers = max;
    r.props[RoomProps::kGameMode] = net::Value(uint8_t(mode));
    r.props[RoomProps::kMap] = net::Value(uint8_t(MapID::Dust2));
    return r;
}

std::vector<std::string> Names(const std::vector<net::RoomInfo>& rooms) {
    std::vector<std::string> names;
    for (const auto& r : rooms) names.push_back(r.name);
    return names;
}

TEST(RoomListRules, NamesShowAsTheListShowsThem) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // A name that is a whole number gets the prefix, a minus sign included, but only while it is
    // short: "123456" becomes "Game_123456" and the seven digits of "1234567" stay as they are.
    // "12a" is not a number and the empty name stays empty.
    const Case cases[] = {
        {"4711", "Game_4711"}, {"1234567", "1234567"}, {"abc", "abc"}, {"0", "Game_0"},
        {"-12", "Game_-12"},   {"12a", "12a"},         {"", ""},       {"123456", "Game_123456"},
    };
    for (const Case& c : cases) EXPECT_EQ(RoomListRules::DisplayName(Listed(c.name), false), c.shown) << c.name;
    net::RoomInfo closed = Listed("4711");
    closed.open = false;
    EXPECT_EQ(RoomListRules::DisplayName(closed, true), "[CLOSED]  Game_4711");
    // Being closed is not enough for the mark; the second argument has to ask for it.
    EXPECT_EQ(RoomListRules::DisplayName(closed, false), "Game_4711");
}

TEST(RoomListRules, AReleaseBuildListsOnlyRoomsItMayJoin) {
    // Each of these rooms differs from a listable one in a single point, so a wrong result names
    // the rule that failed.
    net::RoomInfo closed = Listed("closed");
    closed.open = false;
    net::RoomInfo noMap = Listed("no map");
    noMap.props.erase(RoomProps::kMap);
    net::RoomInfo strangeMode = Listed("strange mode");
    // A number that stands for no mode the filter accepts. Like the room without a map and the one
    // whose mode is text, it is left out even of the development list.
    strangeMode.props[RoomProps::kGameMode] = net::Value(uint8_t(200));
    net::RoomInfo textMode = Listed("text mode");
    textMode.props[RoomProps::kGameMode] = net::Value("TeamFight");
    const std::vector<net::RoomInfo> rooms = {
        Listed("tf"),         Listed("full", GameMode::TeamFight, 12, 12), closed,
        Listed("br", GameMode::BattleRoyalePvP), Listed("brt", GameMode::BattleRoyaleTeams),
        Listed("cf", GameMode::CaptureFlag),     Listed("pb", GameMode::PlantBomb),
        Listed("zombies", GameMode::ZombieSurvival), noMap, strangeMode, textMode,
    };
    // "full" goes because 12 of 12 places are taken, "closed" because it is not open, and the
    // battle royale, capture flag and plant bomb rooms because of their mode.
    EXPECT_EQ(Names(RoomListRules::Filter(rooms, "", false)), (std::vector<std::string>{"tf", "zombies"}));
    // Development builds list everything they can read.
    EXPECT_EQ(Names(RoomListRules::Filter(rooms, "", true)),
              (std::vector<std::string>{"tf", "full", "closed", "br", "brt", "cf", "pb", "zombies"}));
}

TEST(RoomListRules, SearchIgnoresCaseInAnyScript) {
    const std::vector<net::RoomInfo> rooms = {Listed("arena night"), Listed("Мой Дом"), Listed("other")};
    EXPECT_EQ(Names(RoomListRules::Filter(rooms, "ARENA", false)), (std::vector<std::string>{"arena night"}));
    // Cyrillic letters take two bytes each, so folding case byte by byte as for ASCII would miss
    // this one. The match is also found in the middle of the name.
    EXPECT_EQ(Names(RoomListRules::Filter(rooms, "дОм", false)), (std::vector<std::string>{"Мой Дом"}));
    EXPECT_TRUE(RoomListRules::Filter(rooms, "nothing", false).empty());
}

TEST(RoomListRules, LobbyReportsAreChangesToTheKnownList) {
    std::vector<net::RoomInfo> known = {Listed("a"), Listed("b"), Listed("c")};
    net::RoomInfo gone;
    gone.name = "b";
    // Zero places is what marks an entry as a removal; the name alone says which room goes.
    gone.maxPlayers = 0;
    net::RoomInfo moreInA = Listed("a", GameMode::TeamFight, 5);
    RoomListRules::ApplyChanges(known, {gone, moreInA, Listed("d")});
    // "b" is removed, "a" is replaced where it stood, and the unknown "d" is added at the end.
    EXPECT_EQ(Names(known), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(known[0].playerCount, 5);

    // The lobby's whole list turned into the changes it holds.
    const std::map<std::string, net::RoomInfo> lobby = {
        {"c", Listed("c")}, {"d", Listed("d", GameMode::PvP)}, {"e", Listed("e")}};
    const auto changes = RoomListRules::ChangesSince(known, lobby);
    RoomListRules::ApplyChanges(known, changes);
    EXPECT_EQ(Names(known), (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_EQ(changes.size(), 3u) << "a goes, d changed, e is new; c is unchanged";
}

using RoomListScreen = ScreensFixture;

// Only the rows of the page now shown are in this list, so the result is one page and not all
// rooms.
std::vector<std::string> RowNames(GameConnectionScreen& list) {
    std::vector<std::string> names;
    for (AvailableRoomRowItem* row : list.availableRoomsRowItems) names.push_back(row->roomName->text);
    return names;
}

TEST_F(RoomListScreen, PagesOfSeventeenAndAShrinkingListReturnsToThePageOne) {
    const int c = AddClient();
    ASSERT_TRUE(OpenRoomList(c));
    GameConnectionScreen& list = RoomList(c);
    std::vector<net::RoomInfo> many;
    // 35 rooms fill pages of 17, 17 and 1, so the last page has a single row and losing any one
    // room removes that page.
    for (int i = 0; i < 35; ++i) many.push_back(Listed("room " + std::to_string(i)));
    h.As(c, [&] { list.OnRoomListUpdate(many); });
    auto page = [&] {
        return std::make_pair(list.roomsPageIndexLbl->text, list.maxRoomsCountLbl->text);
    };
    EXPECT_EQ(list.availableRoomsRowItems.size(), 17u);
    EXPECT_EQ(page(), std::make_pair(std::string("1"), std::string("3")));
    ASSERT_TRUE(Tap(c, "page_next"));
    EXPECT_EQ(list.availableRoomsRowItems.size(), 17u);
    // Rooms are numbered from 0, so the first page ends with "room 16".
    EXPECT_EQ(RowNames(list).front(), "room 17");
    ASSERT_TRUE(Tap(c, "page_next"));
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"room 34"}));
    EXPECT_EQ(page(), std::make_pair(std::string("3"), std::string("3")));
    EXPECT_TRUE(Shown(c, "room_row_1"));
    EXPECT_FALSE(Shown(c, "room_row_2")) << "the rows of the last page went back to the pool";

    net::RoomInfo gone;
    gone.name = "room 3";
    gone.maxPlayers = 0;
    // The 34 rooms left make exactly two pages. The third page, on which the list stood, no longer
    // exists, and the screen goes to the first page and not to the new last one.
    h.As(c, [&] { list.OnRoomListUpdate({gone}); });
    EXPECT_EQ(page(), std::make_pair(std::string("1"), std::string("2")));
    EXPECT_EQ(RowNames(list).front(), "room 0");

    // Past the last page is the first again; the previous button stops at the first.
    ASSERT_TRUE(Tap(c, "page_next"));
    ASSERT_TRUE(Tap(c, "page_next"));
    // pageIndex counts from 0 while the label counts from 1: the two taps lead from 0 to 1 and
    // back to 0.
    EXPECT_EQ(list.pageIndex, 0);
    ASSERT_TRUE(Tap(c, "page_prev"));
    EXPECT_EQ(list.pageIndex, 0);
}

TEST_F(RoomListScreen, TheCountsFollowTheFilteredRowsAndTheSearchField) {
    const int c = AddClient();
    ASSERT_TRUE(OpenRoomList(c));
    GameConnectionScreen& list = RoomList(c);
    std::vector<net::RoomInfo> rooms;
    for (int i = 0; i < 20; ++i) rooms.push_back(Listed("br " + std::to_string(i), GameMode::BattleRoyalePvP));
    rooms.push_back(Listed("Night Arena"));
    rooms.push_back(Listed("4711"));
    net::RoomInfo locked = Listed("vault", GameMode::TeamFight, 12, 12);
    locked.hasPassword = true;
    rooms.push_back(locked);
    h.As(c, [&] {
        // The flag is set before the update because the filter reads it when the list is built.
        StorageController::instance.get()->isDevelopmentBuild = false;
        list.OnRoomListUpdate(rooms);
    });
    // Release build: the 20 battle-royale rooms and the full one are not listed.
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"Night Arena", "Game_4711"}));
    EXPECT_EQ(list.maxRoomsCountLbl->text, "1");

    Type(c, "servers_search", "ARENA");
    EXPECT_EQ(RowNames(list), (std::vector<std::string>{"Night Arena"}));
    ASSERT_TRUE(Tap(c, "servers_search_clear"));
    EXPECT_EQ(RowNames(list).size(), 2u);

    // A development build lists the full room too, locked, and its row cannot be used.
    h.As(c, [&] {
        StorageController::instance.get()->isDevelopmentBuild = true;
        // Nothing new came from the lobby, so the list has to be rebuilt by hand for the changed
        // flag to take effect.
        list.RebuildList();
    });
    // All 23 rooms are listed now, 17 on the first page and 6 on the second.
    EXPECT_EQ(list.maxRoomsCountLbl->text, "2");
    AvailableRoomRowItem* vault = nullptr;
    // The room was added last and so lies on the second page; ShowRowOf turns to that page, as the
    // label below confirms. The row comes from a pool, so the pointer is good only while this page
    // stays.
    h.As(c, [&] { vault = list.ShowRowOf("vault"); });
    ASSERT_NE(vault, nullptr);
    EXPECT_EQ(list.roomsPageIndexLbl->text, "2");
    EXPECT_EQ(vault->roomName->text, "vault");
    EXPECT_TRUE(vault->passwordLockImg->visible());
    EXPECT_FALSE(vault->btn->interactable);
    // The first row here is "br 17", which has no password: the lock belongs to one row and not to
    // the page.
    EXPECT_FALSE(list.availableRoomsRowItems.front()->passwordLockImg->visible());
    EXPECT_EQ(vault->maxPlayersCount->text, "12");
    EXPECT_EQ(vault->mode->text, "Team fight") << "the type's caption";
    EXPECT_EQ(vault->shownMode(), "TeamFight");
    EXPECT_EQ(vault->mapTitle->text, "Dust2");
}

}  // namespace
