/*
 * Follows players into and out of rooms: creating, joining by name or at random, leaving, and the
 * error for each refusal. A successful entry fills the client's joined snapshot, while a refusal
 * arrives as OperationFailed naming the request and its cause. The service also numbers actors,
 * passes the master role on and closes a room once it is empty. Many tests reuse one client after
 * a refusal, so a failed request must leave it free to try again.
 */
#include "netcore/ServiceFixture.h"

namespace net::test {
namespace {

using RoomJoin = ServiceFixture;

TEST_F(RoomJoin, CreatorGetsTheSnapshotWithoutThePassword) {
    TestClient& a = AddClient("alice");
    CreateRoom request = RoomRequest("r1", 8);
    request.password = "secret";
    Create(a, request);
    ASSERT_TRUE(a.joined);
    const JoinedRoom& j = *a.joined;
    EXPECT_EQ(j.name, "r1");
    EXPECT_TRUE(j.created);
    EXPECT_EQ(j.maxPlayers, 8);
    EXPECT_TRUE(j.hasPassword);
    EXPECT_EQ(j.selfActor, 1);
    EXPECT_EQ(j.masterActor, 1);
    EXPECT_EQ(j.players, (std::vector<PlayerInfo>{{1, "alice"}}));
    // The creator gets back the properties exactly as it sent them.
    EXPECT_EQ(j.props, request.props);
    EXPECT_EQ(j.props.count("ps"), 0u);  // a password is not a property

    TestClient& b = AddClient("bob");
    Join(b, "r1", "secret");
    ASSERT_TRUE(b.joined);
    EXPECT_FALSE(b.joined->created);
    EXPECT_EQ(b.joined->selfActor, 2);
    // The joiner's list already includes itself; the players present before it get a PlayerEntered
    // instead.
    EXPECT_EQ(b.joined->players, (std::vector<PlayerInfo>{{1, "alice"}, {2, "bob"}}));
    ASSERT_NE(a.Last<PlayerEntered>(), nullptr);
    EXPECT_EQ(a.Last<PlayerEntered>()->player, (PlayerInfo{2, "bob"}));
}

TEST_F(RoomJoin, JoinErrorsNameTheirCause) {
    // One owner per room, because a client can be in only one room at a time.
    TestClient& owner = AddClient("owner");
    CreateRoom locked = RoomRequest("locked");
    locked.password = "pw";
    Create(owner, locked);
    TestClient& owner2 = AddClient("owner2");
    CreateRoom closed = RoomRequest("closed");
    closed.open = false;
    Create(owner2, closed);
    TestClient& owner3 = AddClient("owner3");
    // With a limit of 1 the owner alone fills the room.
    Create(owner3, "tiny", 1);

    struct Case {
        const char* room;
        const char* password;
        ErrorCode expected;
    };
    // Each room has just one obstacle, so the code must name that one. "PW" against "pw" shows
    // that the password check is case-sensitive.
    const std::vector<Case> cases = {
        {"nowhere", "", ErrorCode::NoSuchRoom},
        {"locked", "", ErrorCode::WrongPassword},
        {"locked", "PW", ErrorCode::WrongPassword},
        {"closed", "", ErrorCode::RoomClosed},
        {"tiny", "", ErrorCode::RoomFull},
    };
    TestClient& c = AddClient("joiner");
    for (const Case& k : cases) {
        Join(c, k.room, k.password);
        ASSERT_NE(c.Last<OperationFailed>(), nullptr) << k.room;
        EXPECT_EQ(c.Last<OperationFailed>()->request, MsgKind::JoinRoom);
        EXPECT_EQ(c.Last<OperationFailed>()->code, k.expected) << k.room;
        EXPECT_FALSE(c.Last<OperationFailed>()->text.empty());
        // A refusal must not leave the joiner with a room snapshot.
        EXPECT_FALSE(c.joined);
        Step(2.0);  // a wrong password makes the next one wait
    }
    // The failed create leaves c outside any room, so the join after it can succeed with the right
    // password.
    Create(c, "locked");
    EXPECT_EQ(c.Last<OperationFailed>()->code, ErrorCode::NameTaken);
    Join(c, "locked", "pw");
    EXPECT_TRUE(c.joined);
}

TEST_F(RoomJoin, RandomJoinFiltersAndNeverPicksAPasswordRoom) {
    // Every room gets its own owner, who stays inside. That keeps the room alive and makes "full"
    // full at its limit of 1.
    auto room = [&](const char* name, uint8_t mode, uint8_t max, const char* password, bool open) {
        CreateRoom r = RoomRequest(name, max);
        // Replaces the "md" that RoomRequest filled in, so the filter below has a value to match.
        r.props["md"] = Value(mode);
        r.password = password;
        r.open = open;
        Create(AddClient(std::string("owner-") + name), r);
    };
    room("locked", 1, 12, "pw", true);     // matches but has a password
    room("small", 1, 8, "", true);         // other size
    room("closed", 1, 12, "", false);      // closed
    room("other-mode", 2, 12, "", true);   // other game type
    room("full", 1, 1, "", true);          // full
    room("match", 1, 12, "", true);

    TestClient& c = AddClient("quick");
    JoinRandomRoom q;
    q.expectedProps = {{"md", Value(uint8_t{1})}};
    q.expectedMaxPlayers = 12;
    c.Send(q);
    Settle();
    // Each other room fails at least one condition, leaving "match" as the only possible result.
    ASSERT_TRUE(c.joined);
    EXPECT_EQ(c.joined->name, "match");

    // No filter still skips the password room and the closed and full ones: the oldest
    // room left is "small".
    TestClient& any = AddClient("any");
    any.Send(JoinRandomRoom{});
    Settle();
    ASSERT_TRUE(any.joined);
    EXPECT_EQ(any.joined->name, "small");

    // A value of another type is not equal: u8(1) is not i32(1).
    TestClient& typed = AddClient("typed");
    typed.Send(JoinRandomRoom{{{"md", Value(int32_t{1})}}, 0});
    Settle();
    ASSERT_NE(typed.Last<OperationFailed>(), nullptr);
    // Rooms with "md" 1 are still open to joiners, but they hold it as a u8.
    EXPECT_EQ(typed.Last<OperationFailed>()->code, ErrorCode::NoMatchFound);
}

TEST_F(RoomJoin, MasterPassesToTheLowestActorAndActorsAreNeverReused) {
    TestClient& a = AddClient("a");
    Create(a, "r");
    TestClient& b = AddClient("b");
    Join(b, "r");
    TestClient& c = AddClient("c");
    Join(c, "r");

    a.Disconnect();
    Settle();
    for (TestClient* x : {&b, &c}) {
        ASSERT_NE(x->Last<PlayerLeft>(), nullptr);
        EXPECT_EQ(x->Last<PlayerLeft>()->actor, 1);
        // Actor 2 is the lowest number left, and both remaining players are told.
        ASSERT_NE(x->Last<MasterChanged>(), nullptr);
        EXPECT_EQ(x->Last<MasterChanged>()->masterActor, 2);
    }

    // c leaving is not the master leaving.
    c.Send(LeaveRoom{});
    Settle();
    EXPECT_NE(c.Last<LeftRoom>(), nullptr);
    // Still the one change from a leaving.
    EXPECT_EQ(b.Count<MasterChanged>(), 1u);

    TestClient& d = AddClient("d");
    Join(d, "r");
    ASSERT_TRUE(d.joined);
    // Numbers 1 to 3 were handed out before, so d gets 4 although 1 and 3 are no longer present.
    EXPECT_EQ(d.joined->selfActor, 4);
    EXPECT_EQ(d.joined->masterActor, 2);
    c.Clear();
    Join(c, "r");
    // Coming back does not restore c's old number 3.
    EXPECT_EQ(c.joined->selfActor, 5);
}

TEST_F(RoomJoin, LastOneOutClosesTheRoom) {
    TestClient& a = AddClient("a");
    Create(a, "r");
    // a was the only player, so this leave empties the room and closes it.
    a.Send(LeaveRoom{});
    Settle();
    EXPECT_TRUE(LogContains("room created r"));
    EXPECT_TRUE(LogContains("room closed r"));
    TestClient& b = AddClient("b");
    Join(b, "r");
    // The name is gone too: b is told there is no such room, not that it is closed or full.
    EXPECT_EQ(b.Last<OperationFailed>()->code, ErrorCode::NoSuchRoom);
    EXPECT_EQ(server().stats().rooms, 0u);
}

TEST_F(RoomJoin, RequestsThatNeedARoomAreRefusedOutsideOne) {
    TestClient& a = AddClient("a");
    a.Send(SetRoomProps{{{"k", Value(uint8_t{1})}}, {}});
    a.Send(LeaveRoom{});
    Settle();
    const auto fails = a.All<OperationFailed>();
    // Both requests are answered separately and in the order sent, so the second failure is the
    // one for LeaveRoom.
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_EQ(fails[0].code, ErrorCode::NotInRoom);
    EXPECT_EQ(fails[1].request, MsgKind::LeaveRoom);
    Create(a, "r");
    // The first create put a into "r", so this one is refused even though the name "r2" is free.
    Create(a, "r2");
    EXPECT_EQ(a.Last<OperationFailed>()->code, ErrorCode::AlreadyInRoom);
}

}  // namespace
}  // namespace net::test
