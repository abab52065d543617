/*
 * Checks how room properties, settings, nicknames and events spread between two clients sharing a
 * room. Each test sends a request from one client, lets Settle() carry it to the server and the
 * answers back, then inspects the inboxes. Messages name their sender by actor number, so the
 * order of entry matters: `a` creates the room as actor 1 and `b` joins as actor 2.
 */
#include "netcore/ServiceFixture.h"

namespace net::test {
namespace {

class RoomState : public ServiceFixture {
protected:
    void SetUp() override { StartRoom("r", {&a, &b}); }
    // Both initialisers run after the fixture base is built and before SetUp(), so the hello
    // exchange is over when StartRoom() uses the clients.
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
};

TEST_F(RoomState, PropertyChangesReachEveryoneStampedWithTheSender) {
    // The room starts with md=1 and mp=2. A null value removes its key from the room, yet the
    // broadcast still carries that key with the null.
    b.Send(SetRoomProps{{{"st", Value(100.25)}, {"md", Value()}}, {}});
    Settle();
    for (TestClient* c : {&a, &b}) {
        ASSERT_NE(c->Last<RoomPropsChanged>(), nullptr);
        EXPECT_EQ(c->Last<RoomPropsChanged>()->actor, 2);
        EXPECT_EQ(c->Last<RoomPropsChanged>()->props,
                  (Table{{"md", Value()}, {"st", Value(100.25)}}));
    }
    // A late joiner sees the merged result: "md" removed, "st" added.
    TestClient& c = AddClient("c");
    Join(c, "r");
    EXPECT_EQ(c.joined->props, (Table{{"mp", Value(uint8_t{2})}, {"st", Value(100.25)}}));
}

TEST_F(RoomState, CompareAndSetAppliesOnlyWhenExpectedValuesHold) {
    struct Case {
        const char* name;
        Table expected;
        bool applies;
    };
    // The room holds md=u8(1), mp=u8(2).
    const std::vector<Case> cases = {
        {"matching", {{"md", Value(uint8_t{1})}}, true},
        {"other value", {{"md", Value(uint8_t{9})}}, false},
        {"other type", {{"md", Value(int32_t{1})}}, false},
        {"missing key", {{"zz", Value(uint8_t{1})}}, false},
        {"expected absent, is absent", {{"zz", Value()}}, true},
        {"expected absent, is present", {{"mp", Value()}}, false},
        {"one of two differs", {{"md", Value(uint8_t{1})}, {"mp", Value(uint8_t{3})}}, false},
    };
    // The cases share one room: those that apply write just "cas", so md and mp keep their values
    // for the next case. Clearing both inboxes first makes the counts belong to a single case.
    for (const Case& k : cases) {
        a.Clear();
        b.Clear();
        b.Send(SetRoomProps{{{"cas", Value(k.name)}}, k.expected});
        Settle();
        EXPECT_EQ(a.Count<RoomPropsChanged>(), k.applies ? 1u : 0u) << k.name;
        if (!k.applies) {
            ASSERT_NE(b.Last<OperationFailed>(), nullptr) << k.name;
            EXPECT_EQ(b.Last<OperationFailed>()->code, ErrorCode::PropertiesMismatch);
        }
    }
}

TEST_F(RoomState, SettingsAndNickChangesAreBroadcast) {
    SetRoomSettings s;
    s.maxPlayers = 6;
    s.open = false;
    b.Send(s);
    b.Send(SetNickName{"bobby"});
    Settle();
    for (TestClient* c : {&a, &b}) {
        ASSERT_NE(c->Last<RoomSettingsChanged>(), nullptr);
        EXPECT_EQ(c->Last<RoomSettingsChanged>()->actor, 2);
        EXPECT_EQ(c->Last<RoomSettingsChanged>()->maxPlayers, 6);
        EXPECT_FALSE(c->Last<RoomSettingsChanged>()->open);
        EXPECT_TRUE(c->Last<RoomSettingsChanged>()->visible);
        ASSERT_NE(c->Last<NickChanged>(), nullptr);
        EXPECT_EQ(c->Last<NickChanged>()->nickName, "bobby");
    }
    // The room has space for six by now, so the refusal can come only from open=false.
    TestClient& c = AddClient("c");
    Join(c, "r");
    EXPECT_EQ(c.Last<OperationFailed>()->code, ErrorCode::RoomClosed);

    SetRoomSettings zero;
    zero.maxPlayers = 0;
    a.Send(zero);
    Settle();
    EXPECT_EQ(a.Last<OperationFailed>()->code, ErrorCode::BadRequest);
}

TEST_F(RoomState, EventsGoToEveryoneTheSenderIncluded) {
    // `b` is in the loop below as well: the sender learns of its own event from the server,
    // stamped with actor 2.
    b.Send(RaiseEvent{11, {Value(int32_t{7}), Value(Vec3{1, 2, 3})}});
    Settle();
    for (TestClient* c : {&a, &b}) {
        ASSERT_NE(c->Last<RoomEvent>(), nullptr);
        EXPECT_EQ(c->Last<RoomEvent>()->sender, 2);
        EXPECT_EQ(c->Last<RoomEvent>()->code, 11);
        EXPECT_EQ(c->Last<RoomEvent>()->payload, (Array{Value(int32_t{7}), Value(Vec3{1, 2, 3})}));
    }
}

}  // namespace
}  // namespace net::test
