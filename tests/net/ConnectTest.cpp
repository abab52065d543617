// Connecting, the server's refusals and server time, as each client sees them.
#include <gtest/gtest.h>

#include <cmath>

#include "NetHarness.h"

namespace nettest {
namespace {

using net::DisconnectCause;
using net::DisconnectInfo;
using net::DisconnectReason;

TEST(Connect, WelcomedClientSeesConnectedAndItsNick) {
    NetHarness h;
    const int c = h.AddClient();
    int connectedEvents = 0;
    // Attached before Connect so that the event cannot be missed.
    h.session(c).Connected += [&] { ++connectedEvents; };
    ASSERT_TRUE(h.session(c).Connect());
    ASSERT_TRUE(h.StepUntil([&] { return h.session(c).client().connected(); }));
    EXPECT_EQ(connectedEvents, 1);
    EXPECT_NE(h.session(c).client().connectionId(), 0u);
    // A second Connect while up is refused without touching the connection.
    EXPECT_FALSE(h.session(c).Connect());
    EXPECT_TRUE(h.session(c).client().connected());
}

TEST(Connect, OtherGameVersionIsRefusedWithTheServersReason) {
    NetHarness h;
    // Changes the version for this client alone, to make it differ from what the server accepts.
    const int c = h.AddClient([](net::NetSessionConfig& config) { config.session.gameVersion = std::string("2"); });
    std::vector<DisconnectInfo> seen;
    h.session(c).Disconnected += [&](const DisconnectInfo& info) { seen.push_back(info); };
    h.session(c).Connect();
    // The refusal arrives as an event after some steps, so seen[0] may be read only once the list
    // is filled; the ASSERT ends the test otherwise.
    ASSERT_TRUE(h.StepUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].cause, DisconnectCause::Refused);
    EXPECT_EQ(seen[0].reason, DisconnectReason::VersionMismatch);
    // Looks for one word, so the server's wording may change around it.
    EXPECT_NE(seen[0].text.find("version"), std::string::npos) << seen[0].text;
    EXPECT_EQ(h.session(c).client().state(), net::ClientSession::State::Disconnected);
}

TEST(Connect, DisconnectCauseTellsOwnRequestFromLostConnection) {
    NetHarness h;
    const int leaver = h.AddConnectedClient();
    const int watcher = h.AddConnectedClient();
    std::vector<DisconnectCause> causes;
    h.session(leaver).Disconnected += [&](const DisconnectInfo& info) { causes.push_back(info.cause); };
    h.session(leaver).Disconnect();
    ASSERT_TRUE(h.StepUntil([&] { return !causes.empty(); }));
    // Compares the whole list, so a second event by now would fail as well as a wrong cause.
    EXPECT_EQ(causes, std::vector{DisconnectCause::ClientRequest});

    // The server going away is not the player's doing.
    std::vector<DisconnectInfo> lost;
    // Uses the second client, as the first has already left and has no connection to lose.
    h.session(watcher).Disconnected += [&](const DisconnectInfo& info) { lost.push_back(info); };
    h.server().Shutdown();
    ASSERT_TRUE(h.StepUntil([&] { return !lost.empty(); }));
    EXPECT_EQ(lost[0].cause, DisconnectCause::ServerShutdown);
}

TEST(Connect, ClientKickedForBadInputHearsWhy) {
    NetHarness h;
    const int c = h.AddConnectedClient();
    std::vector<DisconnectInfo> seen;
    h.session(c).Disconnected += [&](const DisconnectInfo& info) { seen.push_back(info); };
    const uint8_t garbage[] = {0x3f, 0x05, 1, 2, 3, 4, 5};  // an unknown message kind
    // Goes through the transport itself, since the session's calls encode proper messages and
    // would not send these bytes.
    h.session(c).client().transport()->Send(net::Channel::Reliable, garbage);
    ASSERT_TRUE(h.StepUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].cause, DisconnectCause::Kicked);
    EXPECT_EQ(seen[0].reason, DisconnectReason::MalformedMessage);
}

TEST(Connect, SessionIsReusedForTheNextConnection) {
    NetHarness h;
    const int c = h.AddConnectedClient();
    // Being in a room first lets the inRoom check below show that Disconnect also clears the room.
    ASSERT_TRUE(h.CreateRoom(c, "first"));
    h.session(c).Disconnect();
    // Connect is refused while the connection is up, so the old one must be down before the next
    // call.
    ASSERT_TRUE(h.StepUntil([&] {
        return h.session(c).client().state() == net::ClientSession::State::Disconnected;
    }));
    EXPECT_FALSE(h.session(c).inRoom());
    ASSERT_TRUE(h.session(c).Connect());
    ASSERT_TRUE(h.StepUntil([&] { return h.session(c).client().connected(); }));
    EXPECT_TRUE(h.CreateRoom(c, "second"));
}

TEST(ServerTime, ClientsAgreeWithTheServerWithinHalfAFrame) {
    NetHarness::Options options;
    // Sets the tolerance too: half of 0.004 s allows 2 ms against the server.
    options.frameSeconds = 0.004;
    NetHarness h(options);
    // The server's clock starts long before the clients', as a real one would.
    h.network().Advance(1234.5);
    const int a = h.AddConnectedClient();
    const int b = h.AddConnectedClient();
    h.Step(100);  // the first pings settle
    for (int c : {a, b}) {
        EXPECT_TRUE(h.session(c).client().timeSynced());
        // Replies are read at the next frame: the estimate may be off by half of one.
        EXPECT_NEAR(h.session(c).ServerTime(), h.server().Now(), options.frameSeconds / 2 + 1e-6);
    }
    // The two errors can have opposite signs, 2 ms early and 2 ms late, so the clients may differ
    // by a whole frame, 4 ms.
    EXPECT_NEAR(h.session(a).ServerTime(), h.session(b).ServerTime(), options.frameSeconds);
}

TEST(ServerTime, RoundTripDelayIsTakenOutOfTheEstimate) {
    NetHarness::Options options;
    options.frameSeconds = 0.004;
    // One way, so a ping and its reply take 0.05 + 0.05 = 0.1 s, the value expected below.
    options.network.delaySeconds = 0.05;
    NetHarness h(options);
    const int c = h.AddConnectedClient();
    h.Step(200);
    EXPECT_NEAR(h.session(c).client().roundTripSeconds(), 0.1, 0.01);
    // An estimate that ignored the delay would trail by the 0.05 s the reply spent on its way, ten
    // times this tolerance.
    EXPECT_NEAR(h.session(c).ServerTime(), h.server().Now(), 0.005);
}

}  // namespace
}  // namespace nettest
