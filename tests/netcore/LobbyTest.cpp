/*
 * Drives lobby watching through ordinary client requests: players create, change and leave rooms
 * while a watcher that sent JoinLobby collects what it is told. The first answer is a whole
 * LobbyRoomList; later changes arrive one by one as LobbyRoomUpdate, where a maxPlayers of 0 tells
 * the watcher to drop the room. The checks read the watcher's inbox after a Settle, or after the
 * Create and Join helpers.
 */
#include "netcore/ServiceFixture.h"

namespace net::test {
namespace {

using Lobby = ServiceFixture;

TEST_F(Lobby, ListShowsVisibleRoomsWithListedKeysOnly) {
    TestClient& a = AddClient("a");
    CreateRoom r = RoomRequest("shown", 12);
    r.props["secret"] = Value("members only");
    r.password = "pw";
    Create(a, r);
    TestClient& b = AddClient("b");
    CreateRoom hidden = RoomRequest("hidden");
    hidden.visible = false;
    Create(b, hidden);

    TestClient& watcher = AddClient("w");
    watcher.Send(JoinLobby{});
    Settle();
    ASSERT_NE(watcher.Last<LobbyRoomList>(), nullptr);
    const auto& rooms = watcher.Last<LobbyRoomList>()->rooms;
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].name, "shown");
    EXPECT_EQ(rooms[0].playerCount, 1);
    EXPECT_EQ(rooms[0].maxPlayers, 12);
    EXPECT_TRUE(rooms[0].open);
    EXPECT_TRUE(rooms[0].hasPassword);
    // The whole table is compared, so a leaked "secret" fails here just as a missing "md" or "mp"
    // would.
    EXPECT_EQ(rooms[0].props, (Table{{"md", Value(uint8_t{1})}, {"mp", Value(uint8_t{2})}}));
}

TEST_F(Lobby, WatchersSeeChangesAndGoneRoomsWithMaxZero) {
    TestClient& watcher = AddClient("w");
    watcher.Send(JoinLobby{});
    Settle();
    TestClient& a = AddClient("a");
    Create(a, "r", 4);
    ASSERT_NE(watcher.Last<LobbyRoomUpdate>(), nullptr);
    EXPECT_EQ(watcher.Last<LobbyRoomUpdate>()->room.playerCount, 1);

    TestClient& b = AddClient("b");
    Join(b, "r");
    EXPECT_EQ(watcher.Last<LobbyRoomUpdate>()->room.playerCount, 2);

    // A listed property change shows; a member-only one does not.
    watcher.Clear();
    a.Send(SetRoomProps{{{"st", Value(12.5)}}, {}});
    Settle();
    ASSERT_EQ(watcher.Count<LobbyRoomUpdate>(), 1u);
    EXPECT_EQ(watcher.Last<LobbyRoomUpdate>()->room.props.at("st"), Value(12.5));
    a.Send(SetRoomProps{{{"cf", Value(uint8_t{1})}}, {}});
    Settle();
    // Still the one update from "st". The count is what matters here, as Last would go on
    // returning that older message.
    EXPECT_EQ(watcher.Count<LobbyRoomUpdate>(), 1u);

    // Hidden: max 0 once; shown again: back with its real max.
    SetRoomSettings hide;
    hide.visible = false;
    a.Send(hide);
    Settle();
    EXPECT_EQ(watcher.Last<LobbyRoomUpdate>()->room.maxPlayers, 0);
    // Sets only the second field, open. The two nullopt fields stay as they were, so the room is
    // still hidden while it closes.
    a.Send(SetRoomSettings{std::nullopt, false, std::nullopt});
    Settle();
    EXPECT_EQ(watcher.Count<LobbyRoomUpdate>(), 2u);  // a hidden room's changes stay hidden
    SetRoomSettings show;
    show.visible = true;
    a.Send(show);
    Settle();
    EXPECT_EQ(watcher.Last<LobbyRoomUpdate>()->room.maxPlayers, 4);
    // The close made while hidden was not announced, but the room comes back with its current
    // state.
    EXPECT_FALSE(watcher.Last<LobbyRoomUpdate>()->room.open);

    a.Disconnect();
    b.Disconnect();
    Settle();
    EXPECT_EQ(watcher.Last<LobbyRoomUpdate>()->room.name, "r");
    EXPECT_EQ(watcher.Last<LobbyRoomUpdate>()->room.maxPlayers, 0);
}

TEST_F(Lobby, JoiningARoomLeavesTheLobby) {
    TestClient& a = AddClient("a");
    a.Send(JoinLobby{});
    Settle();
    // Entering the room ends a's lobby watch; the Clear below drops what a received before that.
    Create(a, "mine");
    a.Clear();
    TestClient& b = AddClient("b");
    Create(b, "other");
    EXPECT_EQ(a.Count<LobbyRoomUpdate>(), 0u);
    a.Send(JoinLobby{});
    Settle();
    EXPECT_EQ(a.Last<OperationFailed>()->code, ErrorCode::AlreadyInRoom);
    // Asking again outside a room answers with the list again.
    b.Send(LeaveRoom{});
    b.Send(JoinLobby{});
    b.Send(JoinLobby{});
    Settle();
    EXPECT_EQ(b.Count<LobbyRoomList>(), 2u);
}

}  // namespace
}  // namespace net::test
