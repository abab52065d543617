/*
 * Exercises the loopback transport under simulated time: delay, jitter, loss, ordering by channel
 * and the ways a connection ends. Ends ties one server and one client to a network, moves time on
 * in 1 ms steps and polls both sides after each, so atServer and atClient hold events in delivery
 * order. SendRun builds on it to push numbered datagrams and return those that came through. A
 * fixed seed makes a lossy run repeatable.
 */
#include <gtest/gtest.h>

#include "net/transport/LoopbackNetwork.h"

namespace net {
namespace {

struct Ends {
    explicit Ends(LoopbackOptions o) : network(o) {
        server = network.CreateServer();
        client = network.CreateClient();
        client->Connect();
        Drain();
    }
    void Drain() {
        TransportEvent ev;
        while (server->Poll(ev)) {
            // Must be read before the move below hands the event to atServer.
            if (ev.type == TransportEvent::Type::Connected) peer = ev.peer;
            atServer.push_back(std::move(ev));
        }
        while (client && client->Poll(ev)) atClient.push_back(std::move(ev));
    }
    void Run(double seconds) {
        // t is summed in floating point, so rounding can add a step. Run(0.008) with 9 steps is
        // still short of the 10 ms delay the connect test uses.
        for (double t = 0; t < seconds; t += 0.001) {
            network.Advance(0.001);
            Drain();
        }
    }
    // Returns the first payload byte of each data event on the channel, in arrival order. at(0)
    // throws on an empty payload.
    std::vector<int> ClientData(Channel channel) const {
        std::vector<int> out;
        for (const TransportEvent& ev : atClient) {
            if (ev.type == TransportEvent::Type::Data && ev.channel == channel) out.push_back(ev.data.at(0));
        }
        return out;
    }

    // Declared before the transports it creates, so it is destroyed after them.
    LoopbackNetwork network;
    std::unique_ptr<ServerTransport> server;
    std::unique_ptr<ClientTransport> client;
    PeerId peer = 0;
    std::vector<TransportEvent> atServer, atClient;
};

TEST(LoopbackNetwork, ConnectTakesOneDelayEachWay) {
    Ends e({.delaySeconds = 0.010});
    EXPECT_EQ(e.client->state(), ClientTransport::State::Connecting);
    // With 10 ms each way, the server sees the client at 10 ms and the client its answer at 20 ms.
    // The runs stop at about 8, 11 and 21 ms, one step into each stage.
    e.Run(0.008);
    EXPECT_EQ(e.peer, 0u);
    e.Run(0.003);
    EXPECT_NE(e.peer, 0u);
    e.Run(0.010);
    EXPECT_EQ(e.client->state(), ClientTransport::State::Connected);
}

// Sends `count` numbered datagrams server→client, one a millisecond; returns what arrived.
std::vector<int> SendRun(const LoopbackOptions& options, Channel channel, int count,
                         LoopbackNetwork::Counters* counters = nullptr) {
    Ends e(options);
    // Lets the handshake finish first; until then peer is 0 and there is nobody to send to.
    e.Run(0.1);
    for (int i = 0; i < count; ++i) {
        // The number travels in one byte, so a count above 256 would repeat values and break the
        // order checks.
        const std::vector<uint8_t> d = {static_cast<uint8_t>(i)};
        e.server->Send(e.peer, channel, d);
        e.Run(0.001);
    }
    // Gives the last datagrams time to arrive after their delay and jitter.
    e.Run(0.1);
    if (counters) *counters = e.network.counters();
    return e.ClientData(channel);
}

TEST(LoopbackNetwork, ReliableKeepsOrderUnderJitterAndNeverLoses) {
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[i] = i;
    EXPECT_EQ(SendRun({.delaySeconds = 0.005, .jitterSeconds = 0.020, .lossRate = 0.5, .seed = 7},
                      Channel::Reliable, 50),
              expected);
}

TEST(LoopbackNetwork, UnreliableLosesSomeAndNeverDeliversOlderAfterNewer) {
    const LoopbackOptions options{.delaySeconds = 0.005, .jitterSeconds = 0.020, .lossRate = 0.2, .seed = 3};
    LoopbackNetwork::Counters counters;
    const std::vector<int> got = SendRun(options, Channel::Unreliable, 200, &counters);
    // A loss rate of 0.2 leaves about 160 of 200, and dropping stale ones lowers that further.
    EXPECT_LT(got.size(), 180u);
    EXPECT_GT(got.size(), 30u);  // jitter of 20 ms reorders a lot, and stale ones go
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_GT(counters.datagramsLost, 0u);
    EXPECT_GT(counters.datagramsStale, 0u);
    EXPECT_EQ(SendRun(options, Channel::Unreliable, 200), got);  // same seed, same outcome
}

TEST(LoopbackNetwork, DisconnectIsSeenOnBothSidesAfterQueuedData) {
    Ends e({.delaySeconds = 0.002});
    e.Run(0.01);
    const std::vector<uint8_t> last = {42};
    e.server->Send(e.peer, Channel::Reliable, last);
    e.server->Disconnect(e.peer, DisconnectReason::Kicked);
    // The peer refuses new data at once, while the datagram queued before the disconnect must
    // still arrive.
    EXPECT_FALSE(e.server->Send(e.peer, Channel::Reliable, last));
    e.Run(0.01);
    // Connected, the data and Disconnected make three; the assert also keeps the size() - 2 index
    // below in range.
    ASSERT_GE(e.atClient.size(), 3u);
    EXPECT_EQ(e.atClient[e.atClient.size() - 2].data, last);
    EXPECT_EQ(e.atClient.back().type, TransportEvent::Type::Disconnected);
    EXPECT_EQ(e.atClient.back().reason, DisconnectReason::Kicked);
    EXPECT_EQ(e.atServer.back().type, TransportEvent::Type::Disconnected);
    EXPECT_EQ(e.client->state(), ClientTransport::State::Disconnected);
}

TEST(LoopbackNetwork, DroppedClientLooksLikeATimeout) {
    Ends e({});
    // Destroys the client transport with no Disconnect call. Drain checks for the null client, so
    // Run can go on polling the server.
    e.client.reset();
    e.Run(0.002);
    ASSERT_EQ(e.atServer.back().type, TransportEvent::Type::Disconnected);
    EXPECT_EQ(e.atServer.back().reason, DisconnectReason::Timeout);
}

TEST(LoopbackNetwork, ConnectWithoutServerFails) {
    LoopbackNetwork network({.delaySeconds = 0.01});
    auto client = network.CreateClient();
    // Connect still returns true with no server; the failure comes later as an event, once the 10
    // ms trips out and back fit into the 30 ms.
    EXPECT_TRUE(client->Connect());
    network.Advance(0.03);
    TransportEvent ev;
    ASSERT_TRUE(client->Poll(ev));
    EXPECT_EQ(ev.type, TransportEvent::Type::Disconnected);
    EXPECT_EQ(ev.reason, DisconnectReason::ConnectFailed);
}

}  // namespace
}  // namespace net
