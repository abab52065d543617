/*
 * Sends broken, oversized and excessive traffic to a server and checks that only the sender
 * suffers. Each test opens a room with two ordinary players, lets a client misbehave, calls Settle
 * so that the messages are handled, and then reads what the clients received and the server
 * counted. Limits are changed in config before the first client is added, so they hold for each
 * connection of the test.
 */
#include "netcore/ServiceFixture.h"

namespace net::test {
namespace {

class Abuse : public ServiceFixture {
protected:
    // Two well-behaved players in room "r"; they must not notice anything but a leaver.
    void OpenRoom() {
        a = &AddClient("a");
        b = &AddClient("b");
        StartRoom("r", {a, b});
    }
    // Clears both inboxes first, so that an event left from an earlier round cannot pass for the
    // new one. This also wipes notices such as PlayerLeft, so check those before calling it.
    void ExpectRoomStillWorks() {
        a->Clear();
        b->Clear();
        a->Send(RaiseEvent{1, {}});
        Settle();
        EXPECT_NE(b->Last<RoomEvent>(), nullptr);
        EXPECT_FALSE(a->disconnected);
        EXPECT_FALSE(b->disconnected);
    }
    // Tests add more clients while holding these, so AddClient must not move the existing ones.
    TestClient* a = nullptr;
    TestClient* b = nullptr;
};

// The length written always matches the body, so a case built with this is wrong only in its kind
// or its contents. LeaveRoom with body {1} becomes kind, 1, 1.
std::vector<uint8_t> Framed(MsgKind kind, std::vector<uint8_t> body) {
    std::vector<uint8_t> d = {static_cast<uint8_t>(kind)};
    ByteWriter(d).WriteVarU32(static_cast<uint32_t>(body.size()));
    d.insert(d.end(), body.begin(), body.end());
    return d;
}

TEST_F(Abuse, MalformedInputDisconnectsOnlyThatPeer) {
    OpenRoom();
    Value deep(uint8_t{1});
    for (int i = 0; i < 12; ++i) deep = Value(Array{deep});
    Rpc deepRpc;
    deepRpc.viewId = 5;
    deepRpc.method = "M";
    deepRpc.args = {deep};
    // The join is complete and valid, and the stray byte follows it in the same datagram. The
    // server may thus act on the join before it meets the error.
    std::vector<uint8_t> joinThenGarbage = EncodeDatagram(JoinRoom{"r", ""});
    joinThenGarbage.push_back(0xEE);

    struct Case {
        const char* name;
        std::vector<uint8_t> datagram;
        DisconnectReason expected;
    };
    const std::vector<Case> cases = {
        {"unknown kind", {0x3F, 0}, DisconnectReason::MalformedMessage},
        {"server kind", Framed(MsgKind::Welcome, {}), DisconnectReason::MalformedMessage},
        {"truncated body", Framed(MsgKind::JoinRoom, {5, 'a'}), DisconnectReason::MalformedMessage},
        {"bad UTF-8 name", Framed(MsgKind::JoinRoom, {2, 0xC3, 0x28, 0}), DisconnectReason::MalformedMessage},
        {"trailing bytes", Framed(MsgKind::LeaveRoom, {1}), DisconnectReason::MalformedMessage},
        {"length past end", {static_cast<uint8_t>(MsgKind::Ping), 100, 1}, DisconnectReason::MalformedMessage},
        {"nested too deep", EncodeDatagram(deepRpc), DisconnectReason::MalformedMessage},
        {"good then garbage", joinThenGarbage, DisconnectReason::MalformedMessage},
        {"oversized datagram", std::vector<uint8_t>(20000, 0), DisconnectReason::MessageTooLarge},
    };
    for (const Case& k : cases) {
        TestClient& bad = AddClient(k.name);
        bad.SendRaw(k.datagram);
        Settle();
        // Whatever it joined before the bad bytes, it left again.
        if (bad.joined) {
            EXPECT_NE(a->Last<PlayerLeft>(), nullptr) << k.name;
        }
        EXPECT_TRUE(bad.disconnected) << k.name;
        EXPECT_EQ(bad.reason, k.expected) << k.name;
        ASSERT_NE(bad.Last<Goodbye>(), nullptr) << k.name;
        EXPECT_FALSE(bad.Last<Goodbye>()->text.empty());
        ExpectRoomStillWorks();
    }
    // Only a and b are left, so none of the nine bad peers still holds a slot.
    EXPECT_EQ(server().stats().clients, 2u);
}

TEST_F(Abuse, ExcessIsDroppedAndAFloodDisconnects) {
    config.clientLimits.messagesPerSecond = 10;
    config.clientLimits.burstSeconds = 1;
    config.clientLimits.maxStrikes = 30;
    OpenRoom();
    TestClient& chatty = AddClient("chatty");
    Join(chatty, "r");
    a->Clear();
    // A burst of 25 events at once: the bucket holds 10, the rest are dropped.
    std::vector<uint8_t> burst;
    // All 25 go in one datagram, so hardly any budget refills between them and the limit has to
    // count messages, not datagrams.
    for (int i = 0; i < 25; ++i) AppendMessage(burst, RaiseEvent{2, {}});
    chatty.SendRaw(burst);
    Settle();
    const size_t delivered = a->Count<RoomEvent>();
    // A range, because the join draws on the same bucket and time passing adds a little. At most
    // 11 delivered of 25 leaves at least 14 dropped.
    EXPECT_GE(delivered, 8u);
    EXPECT_LE(delivered, 11u);
    EXPECT_GE(server().stats().droppedMessages, 14u);
    // About 15 drops stay below maxStrikes of 30.
    EXPECT_FALSE(chatty.disconnected);

    // After a pause the budget is back.
    for (int i = 0; i < 100; ++i) Step(0.01);
    a->Clear();
    chatty.Send(RaiseEvent{3, {}});
    Settle();
    EXPECT_EQ(a->Count<RoomEvent>(), 1u);

    // Keeping it up is a flood.
    for (int i = 0; i < 5 && !chatty.disconnected; ++i) {
        chatty.SendRaw(burst);
        Settle();
    }
    EXPECT_TRUE(chatty.disconnected);
    EXPECT_EQ(chatty.reason, DisconnectReason::RateLimited);
    ExpectRoomStillWorks();
}

TEST_F(Abuse, ByteRateIsLimitedToo) {
    config.clientLimits.bytesPerSecond = 1000;
    OpenRoom();
    a->Clear();
    // Each event is a little over 400 bytes: two fit into 1000, a third would pass 1200.
    for (int i = 0; i < 5; ++i) b->Send(RaiseEvent{4, {Value(std::string(400, 'x'))}});
    Settle();
    EXPECT_EQ(a->Count<RoomEvent>(), 2u);
}

}  // namespace
}  // namespace net::test
