// What the server sends is checked like anything from outside: a bad datagram costs that
// datagram (or its rest) and a log line, never the session.
#include <gtest/gtest.h>

#include <deque>

#include "net/client/ClientSession.h"
#include "net/protocol/Messages.h"

namespace nettest {
namespace {

// A transport that connects at once and hands over the datagrams a test queued.
class ScriptedTransport : public net::ClientTransport {
public:
    // The inbox belongs to the fixture and is held by reference, so datagrams a test pushes after
    // the session has connected still reach Poll. The queue must outlive the transport.
    explicit ScriptedTransport(std::deque<std::vector<uint8_t>>& inbox) : inbox_(inbox) {}
    bool Connect() override {
        state_ = State::Connected;
        // The connection is announced by the next Poll instead of from here, so the Connected
        // event comes out ahead of any datagram already waiting in the inbox.
        connectedPending_ = true;
        return true;
    }
    bool Poll(net::TransportEvent& out) override {
        if (connectedPending_) {
            connectedPending_ = false;
            out = {};
            out.type = net::TransportEvent::Type::Connected;
            return true;
        }
        if (inbox_.empty()) return false;
        out = {};
        out.type = net::TransportEvent::Type::Data;
        out.data = std::move(inbox_.front());
        inbox_.pop_front();
        return true;
    }
    bool Send(net::Channel, std::span<const uint8_t>) override { return true; }
    void Flush() override {}
    void Disconnect(net::DisconnectReason) override { state_ = State::Disconnected; }
    State state() const override { return state_; }

private:
    std::deque<std::vector<uint8_t>>& inbox_;
    State state_ = State::Idle;
    bool connectedPending_ = false;
};

// Keeps the view id of each delivered sample and ignores its payload, which is enough for a test
// to tell which items of a batch got through and in what order.
class Recorder : public net::SessionListener {
public:
    void OnConnected() override { ++connected; }
    void OnStreamSample(int32_t viewId, std::span<const uint8_t>) override { samples.push_back(viewId); }
    int connected = 0;
    std::vector<int32_t> samples;
};

// Plays the server's side of the handshake by hand, so that each instance starts with a session
// already in a room as actor 1. The replies are queued in the order the session asks for them:
// Welcome, then the lobby list, then JoinedRoom.
struct Fixture {
    Fixture() {
        net::ClientSessionConfig config;
        config.transportFactory = [this] { return std::make_unique<ScriptedTransport>(inbox); };
        // Time stands still at zero, so nothing in the outcome depends on how long a test takes.
        config.clock = [] { return 0.0; };
        config.log = [this](const std::string& line) { log.push_back(line); };
        session = std::make_unique<net::ClientSession>(config);
        session->SetListener(&recorder);
        session->Connect();
        inbox.push_back(net::EncodeDatagram(net::Welcome{.connectionId = 1}));
        session->Service();
        // The transport accepts and discards whatever is sent, so the answers to this request have
        // to be queued here.
        session->JoinLobby();
        inbox.push_back(net::EncodeDatagram(net::LobbyRoomList{}));
        // No players are filled in, so the room starts with a player count of 0 even though the
        // session itself is actor 1. The expected counts in the test build on that.
        net::JoinedRoom joined;
        joined.name = "r";
        joined.selfActor = 1;
        joined.masterActor = 1;
        inbox.push_back(net::EncodeDatagram(joined));
        session->Service();
    }
    // Declared before the session so that it is destroyed after it: the session's transport refers
    // to this queue.
    std::deque<std::vector<uint8_t>> inbox;
    std::vector<std::string> log;
    Recorder recorder;
    std::unique_ptr<net::ClientSession> session;
};

std::vector<uint8_t> StreamBatchOf(std::initializer_list<int32_t> viewIds) {
    std::vector<uint8_t> datagram;
    net::StreamBatchWriter writer(datagram);
    const uint8_t payload[] = {1, 2, 3};
    for (int32_t id : viewIds) writer.Add(id, payload);
    return datagram;
}

TEST(MalformedInput, BadDatagramsAreDroppedAndTheSessionCarriesOn) {
    // A good message, then one whose length runs past the end: the first still counts.
    std::vector<uint8_t> goodThenTruncated =
        net::EncodeDatagram(net::PlayerEntered{.player = {.actor = 2, .nickName = "b"}});
    goodThenTruncated.push_back(static_cast<uint8_t>(net::MsgKind::PlayerLeft));
    // The frame claims a body of 9 bytes and nothing follows it.
    goodThenTruncated.push_back(9);
    std::vector<uint8_t> trailing = net::EncodeDatagram(net::PlayerLeft{.actor = 1});
    trailing.push_back(0);
    // The length byte is raised together with the added body byte, so the framing still adds up
    // and only decoding the body can find the surplus.
    trailing[1] += 1;
    std::vector<uint8_t> badBatch = StreamBatchOf({7});
    // The item for view 7 before it is intact and is still delivered, which is why this case
    // expects samples 7 and 42.
    badBatch.push_back(0x80);  // a varint that never ends

    struct Case {
        const char* name;
        std::vector<uint8_t> datagram;
        std::vector<int32_t> samples;  // after a good batch of view 42 that follows
        size_t players;
    };
    const Case cases[] = {
        {"client-side kind", {static_cast<uint8_t>(net::MsgKind::Hello), 0}, {42}, 0},
        {"unknown kind", {0xEE, 0}, {42}, 0},
        {"body runs past the end", {static_cast<uint8_t>(net::MsgKind::Pong), 20, 1, 2}, {42}, 0},
        {"body with trailing bytes", trailing, {42}, 0},
        {"good message then a truncated one", goodThenTruncated, {42}, 1},
        {"stream batch with a broken item", badBatch, {7, 42}, 0},
    };
    // Each case gets its own session, so samples, players and log lines of one case cannot satisfy
    // the checks of the next.
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.session->inRoom()) << c.name;
        f.inbox.push_back(c.datagram);
        // Queued behind the bad datagram and handled in the same Service call: sample 42 arrives
        // only if the session went on reading after the bad one.
        f.inbox.push_back(StreamBatchOf({42}));
        f.session->Service();
        EXPECT_TRUE(f.session->connected()) << c.name;
        EXPECT_TRUE(f.session->inRoom()) << c.name;
        EXPECT_EQ(f.recorder.samples, c.samples) << c.name;
        EXPECT_EQ(f.session->room().playerCount(), c.players) << c.name;
        EXPECT_FALSE(f.log.empty()) << c.name;
    }
}

}  // namespace
}  // namespace nettest
