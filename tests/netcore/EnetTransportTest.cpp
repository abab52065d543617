// A few scenarios over real UDP on 127.0.0.1, to check the ENet transports against the server.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "net/server/RoomServer.h"
#include "net/transport/EnetClientTransport.h"
#include "net/transport/EnetServerTransport.h"
#include "netcore/TestClient.h"

namespace net::test {
namespace {

// Runs a RoomServer on real sockets but on a hand-driven clock. The network moves in wall time
// inside RunUntil, while the server's time stands still until a test calls Advance, so timed work
// such as stream batching happens only when a test wants it.
class OverUdp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Port 0 lets the system pick a free port, so test programs running in parallel do not
        // collide; clients ask the transport for the real one.
        transport = EnetServerTransport::Create({.bindHost = "127.0.0.1", .port = 0}, &error);
        ASSERT_TRUE(transport) << error;
        ASSERT_NE(transport->port(), 0);
        RoomServerConfig config;
        // The lambda reads the fixture's now at each call, so Advance takes effect without telling
        // the server.
        config.clock = [this] { return now; };
        server = std::make_unique<RoomServer>(*transport, config,
                                              std::make_shared<spdlog::logger>("udp", std::make_shared<spdlog::sinks::null_sink_st>()));
    }

    // Connects, says hello and waits for the Welcome or a disconnect. Neither wait is checked
    // here, because a refused version is a valid outcome; tests look at the client themselves. The
    // reference stays good when more clients are added, since the vector moves only the pointers.
    TestClient& AddClient(const std::string& nick, const std::string& version = "1") {
        EnetClientConfig c;
        c.port = transport->port();
        clients.push_back(std::make_unique<TestClient>(std::make_unique<EnetClientTransport>(c), nick));
        TestClient& client = *clients.back();
        client.Connect();
        RunUntil([&] { return client.connected || client.disconnected; });
        client.SayHello(version);
        RunUntil([&] { return client.Last<Welcome>() || client.disconnected; });
        return client;
    }

    // Ticks the server (at the current `now`) and pumps the clients until `done`, up to
    // `limitSeconds` of wall time. The bound is only for a fault: it is met in milliseconds,
    // but the test programs run in parallel on a loaded machine, sanitized builds too.
    template <class Done>
    bool RunUntil(Done done, double limitSeconds = 20) {
        // The cast turns fractional seconds into the steady clock's own ticks.
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(limitSeconds));
        while (std::chrono::steady_clock::now() < deadline) {
            // The server ticks before the clients are pumped and done is tested last, so a pass
            // can see its own effects. A done that always returns false makes this a plain wait
            // that keeps both sides running.
            server->Tick(now);
            for (auto& c : clients) c->Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    void Advance(double seconds) { now += seconds; }

    // Server time in seconds, changed only by Advance; RunUntil passes it on as it is.
    double now = 0;
    std::unique_ptr<EnetServerTransport> transport;
    // Declared after transport so that it is destroyed first, as it was built on a reference to
    // it.
    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<TestClient>> clients;
};

TEST_F(OverUdp, TwoPlayersMeetInARoomAndCallEachOther) {
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
    ASSERT_NE(a.Last<Welcome>(), nullptr);
    CreateRoom create;
    create.name = "udp";
    create.maxPlayers = 4;
    a.Send(create);
    ASSERT_TRUE(RunUntil([&] { return a.joined != nullptr; }));
    b.Send(JoinRoom{"udp", ""});
    // Waits for both sides: b must be in the room before it calls, and a must have heard of b.
    ASSERT_TRUE(RunUntil([&] { return b.joined && a.Last<PlayerEntered>(); }));

    Rpc rpc;
    rpc.viewId = 3;
    rpc.method = "Hello";
    rpc.args = {Value("hi")};
    b.Send(rpc);
    ASSERT_TRUE(RunUntil([&] { return a.Last<RemoteCall>() != nullptr; }));
    // b joined second, so its actor number is 2.
    EXPECT_EQ(a.Last<RemoteCall>()->sender, 2);
    EXPECT_EQ(a.Last<RemoteCall>()->args, (Array{Value("hi")}));

    b.Disconnect();
    ASSERT_TRUE(RunUntil([&] { return a.Last<PlayerLeft>() != nullptr; }));
    EXPECT_EQ(a.Last<PlayerLeft>()->actor, 2);
}

TEST_F(OverUdp, OtherVersionGetsTheReasonThroughTheDisconnect) {
    TestClient& old = AddClient("old", "0");
    ASSERT_TRUE(RunUntil([&] { return old.disconnected; }));
    EXPECT_EQ(old.reason, DisconnectReason::VersionMismatch);
    // The Goodbye text is an ordinary message and has to arrive before the connection closes,
    // while the reason above is what the client was left with at the disconnect.
    ASSERT_NE(old.Last<Goodbye>(), nullptr);
    EXPECT_NE(old.Last<Goodbye>()->text.find("version mismatch"), std::string::npos);
}

TEST_F(OverUdp, BatchedStreamOverheadStaysSmall) {
    constexpr int kPlayers = 8;
    constexpr size_t kPayload = 20;
    for (int i = 0; i < kPlayers; ++i) {
        TestClient& c = AddClient("p" + std::to_string(i));
        if (i == 0) {
            CreateRoom create;
            create.name = "busy";
            create.maxPlayers = kPlayers;
            c.Send(create);
        } else {
            c.Send(JoinRoom{"busy", ""});
        }
        ASSERT_TRUE(RunUntil([&] { return c.joined != nullptr; }));
        Spawn s;
        s.templateName = "Player";
        // Actor 1 gets view 1001, actor 2 gets 2001, so no two players share an id.
        s.viewIds = {c.actor() * 1000 + 1};
        c.Send(s);
    }
    // The last client to join must know the other seven objects; its own spawn is not counted.
    ASSERT_TRUE(RunUntil([&] { return clients.back()->Count<Spawned>() == kPlayers - 1; }));
    // Moving the clock releases what the server holds back by time, and the wait after it gives
    // the sockets time to carry it. Leftover traffic would otherwise be counted as stream
    // overhead.
    Advance(1);
    RunUntil([] { return false; }, 0.2);  // let acks and the last flush settle
    Advance(1);
    RunUntil([] { return false; }, 0.2);

    const uint64_t sentBefore = transport->totalSentBytes();
    const uint64_t inBefore = server->stats().messagesIn;
    for (auto& c : clients) c->Send(StreamSample{c->actor() * 1000 + 1, 1, Bytes(kPayload, 7)}, Channel::Unreliable);
    // Same clock: the samples wait for the batch.
    ASSERT_TRUE(RunUntil([&] { return server->stats().messagesIn - inBefore == kPlayers; }));
    // All eight samples are in by now, so this step lets them go out together rather than in
    // several smaller batches.
    Advance(0.01);
    const auto delivered = [&] {
        size_t n = 0;
        for (auto& c : clients) n += c->Count<StreamItem>();
        return n;
    };
    // Each of the 8 samples goes to the 7 other players, which makes 56 deliveries.
    ASSERT_TRUE(RunUntil([&] { return delivered() == kPlayers * (kPlayers - 1); }));
    const double bytes = static_cast<double>(transport->totalSentBytes() - sentBefore);
    const double samples = static_cast<double>(delivered());
    // Bytes sent per delivery, less the 20 of payload. At the allowed 12 the server would have
    // sent 56 * 32 = 1792 bytes.
    const double overhead = bytes / samples - kPayload;
    std::printf("stream overhead per delivered sample, %d players, ENet headers included: %.2f bytes\n",
                kPlayers, overhead);
    EXPECT_LE(overhead, 12.0);
}

TEST_F(OverUdp, AClientThatStopsReadingIsDroppedAndWhatWasQueuedFreed) {
    RoomServerConfig config;
    config.clock = [this] { return now; };
    config.clientLimits.bytesPerSecond = 64 * 1024 * 1024;
    config.clientLimits.messagesPerSecond = 100000;
    config.clientLimits.maxQueuedBytes = 256 * 1024;
    // Replaces the server from SetUp before any client connects; the transport and its port stay.
    // The rate limits are raised so that a's flood is not stopped for its speed, which leaves the
    // 256 KB queue cap as the bound under test.
    server = std::make_unique<RoomServer>(*transport, config,
                                          std::make_shared<spdlog::logger>("udp", std::make_shared<spdlog::sinks::null_sink_st>()));
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
    CreateRoom create;
    create.name = "r";
    create.maxPlayers = 4;
    a.Send(create);
    ASSERT_TRUE(RunUntil([&] { return a.joined != nullptr; }));
    b.Send(JoinRoom{"r", ""});
    ASSERT_TRUE(RunUntil([&] { return b.joined && a.Last<PlayerEntered>(); }));

    // What b is sent and acknowledges leaves the server's books.
    for (int i = 0; i < 8; ++i) a.Send(RaiseEvent{1, {Value(Bytes(8000, 1))}});
    ASSERT_TRUE(RunUntil([&] { return b.Count<RoomEvent>() == 8; }));
    EXPECT_TRUE(RunUntil([&] { return server->stats().queuedBytes == 0; }));

    // b stops reading (so acknowledges nothing); a keeps talking.
    b.reading = false;
    bool dropped = false;
    // The condition does the work here: each pass sends another 8000-byte event and then looks
    // whether only a is left. About 33 unacknowledged events are enough to pass the 256 KB cap.
    RunUntil([&] {
        a.Send(RaiseEvent{1, {Value(Bytes(8000, 2))}});
        dropped = server->stats().clients == 1;
        return dropped;
    }, 10);
    EXPECT_TRUE(dropped) << "queued for b: " << server->stats().queuedBytes;
    // Nothing is left on the books for b; a's last events are acknowledged in a moment.
    EXPECT_TRUE(RunUntil([&] { return server->stats().queuedBytes == 0; }));
    EXPECT_FALSE(a.disconnected);
}

TEST_F(OverUdp, PacketsOverTheDatagramLimitAreNeverAssembled) {
    TestClient& a = AddClient("a");
    const uint64_t before = server->stats().bytesIn;
    // ENet would put this together from its fragments before the server could refuse it.
    a.SendRaw(std::vector<uint8_t>(200 * 1024, 0));
    // Nothing is expected to arrive, so there is no event to wait for, only a fixed half second.
    RunUntil([] { return false; }, 0.5);
    EXPECT_LT(server->stats().bytesIn - before, 16384u);
    EXPECT_EQ(a.Last<Goodbye>(), nullptr) << "it never reached the server to be refused";
    // A datagram at the limit still gets through whole.
    TestClient& b = AddClient("b");
    CreateRoom create;
    create.name = "big";
    create.maxPlayers = 2;
    // Four texts of 3900 characters make 15600 bytes, and names and framing add a little. The two
    // size checks below keep the datagram close under the limit, so the test cannot quietly turn
    // into one about a small packet.
    for (int i = 0; i < 4; ++i) create.props["k" + std::to_string(i)] = Value(std::string(3900, 'x'));
    const std::vector<uint8_t> big = EncodeDatagram(create);
    ASSERT_GT(big.size(), 15000u);
    ASSERT_LE(big.size(), 16384u);
    b.SendRaw(big);
    EXPECT_TRUE(RunUntil([&] { return b.joined != nullptr; }));
}

}  // namespace
}  // namespace net::test
