/*
 * Checks how a connection is admitted, with clients and server joined by a simulated network whose
 * clock the tests step by hand. A client that says hello with the server's version gets a Welcome.
 * A wrong version, a message sent too early, a repeated hello or plain silence must each end in a
 * disconnect with its own reason or text. The last test covers clock estimation from a Ping and
 * its Pong.
 */
#include "netcore/ServiceFixture.h"

namespace net::test {
namespace {

using Handshake = ServiceFixture;

TEST_F(Handshake, WelcomeAssignsDistinctConnectionIds) {
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
    ASSERT_NE(a.Last<Welcome>(), nullptr);
    ASSERT_NE(b.Last<Welcome>(), nullptr);
    EXPECT_NE(a.Last<Welcome>()->connectionId, b.Last<Welcome>()->connectionId);
    EXPECT_EQ(a.Last<Welcome>()->serverVersion, "1");
}

TEST_F(Handshake, OtherVersionIsRefusedWithBothVersions) {
    TestClient& old = AddClient("old", "2");
    Settle();
    ASSERT_NE(old.Last<Goodbye>(), nullptr);
    EXPECT_EQ(old.Last<Goodbye>()->reason, DisconnectReason::VersionMismatch);
    EXPECT_NE(old.Last<Goodbye>()->text.find("version mismatch: server 1"), std::string::npos);
    EXPECT_NE(old.Last<Goodbye>()->text.find("client 2"), std::string::npos);
    EXPECT_EQ(old.Last<Welcome>(), nullptr);
    EXPECT_TRUE(old.disconnected);
    EXPECT_EQ(old.reason, DisconnectReason::VersionMismatch);
}

TEST_F(Handshake, ConfiguredVersionIsTheOneChecked) {
    // Changed before any client is added, so both hellos are judged against 7, and the "1"
    // accepted elsewhere is refused.
    config.gameVersion = std::string("7");
    TestClient& a = AddClient("a", "7");
    TestClient& b = AddClient("b", "1");
    Settle();
    EXPECT_NE(a.Last<Welcome>(), nullptr);
    EXPECT_TRUE(b.disconnected);
}

TEST_F(Handshake, MessagesBeforeHelloOrASecondHelloDisconnect) {
    server();
    // Built by hand so that it can connect without saying hello.
    clients.push_back(std::make_unique<TestClient>(network.CreateClient(), "early"));
    TestClient& early = *clients.back();
    early.Connect();
    Settle(2);
    early.Send(JoinLobby{});
    TestClient& twice = AddClient("twice");
    twice.SayHello();
    Settle();
    EXPECT_EQ(early.reason, DisconnectReason::NoHandshake);
    EXPECT_EQ(twice.reason, DisconnectReason::NoHandshake);
}

TEST_F(Handshake, SilentConnectionTimesOut) {
    server();
    clients.push_back(std::make_unique<TestClient>(network.CreateClient(), "mute"));
    clients.back()->Connect();
    // Twelve seconds pass in one-second steps, with no message from the client.
    for (int i = 0; i < 12; ++i) Step(1.0);
    EXPECT_EQ(clients.back()->reason, DisconnectReason::HandshakeTimeout);
}

TEST_F(Handshake, PongGivesServerTimeWithinTheRoundTrip) {
    network.SetOptions({.delaySeconds = 0.020});
    TestClient& c = AddClient("a");
    Settle(60);
    const double sentAt = network.Now();
    c.Send(Ping{sentAt}, Channel::Unreliable);
    for (int i = 0; i < 1000 && !c.Last<Pong>(); ++i) Step();
    ASSERT_NE(c.Last<Pong>(), nullptr);
    const double rtt = network.Now() - sentAt;
    // With 20 ms each way, a ping sent at 1.000 is stamped 1.020 and answered by 1.040; adding
    // half the 40 ms round trip to the stamp gives 1.040, the present server time.
    const double estimate = c.Last<Pong>()->serverTime + rtt / 2;
    EXPECT_EQ(c.Last<Pong>()->clientTime, sentAt);
    EXPECT_NEAR(rtt, 0.040, 0.0025);
    // The loopback server's clock is the network's, so the estimate can be checked exactly.
    EXPECT_NEAR(estimate, network.Now(), 0.002);
}

}  // namespace
}  // namespace net::test
