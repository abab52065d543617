// What the server announces and the session puts together: the room list, which arrives in
// chunks and is shown whole, once, with the changes that came in between applied; and the
// room's stream schedule, which tells a sender when to send.
#include <gtest/gtest.h>

#include <deque>

#include "net/client/ClientSession.h"
#include "net/protocol/Messages.h"

namespace nettest {
namespace {

// Connects at once and hands over the datagrams the test queued.
class QueuedTransport : public net::ClientTransport {
public:
    explicit QueuedTransport(std::deque<std::vector<uint8_t>>& inbox) : inbox_(inbox) {}
    bool Connect() override {
        state_ = State::Connected;
        connectedPending_ = true;
        return true;
    }
    bool Poll(net::TransportEvent& out) override {
        out = {};
        if (connectedPending_) {
            connectedPending_ = false;
            out.type = net::TransportEvent::Type::Connected;
            return true;
        }
        if (inbox_.empty()) return false;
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

struct Counts : net::SessionListener {
    void OnJoinedLobby() override { ++joined; }
    void OnRoomListChanged() override { ++changed; }
    int joined = 0;
    int changed = 0;
};

net::RoomInfo Row(const std::string& name, uint8_t players = 1) {
    net::RoomInfo r;
    r.name = name;
    r.playerCount = players;
    r.maxPlayers = 8;
    return r;
}

std::vector<uint8_t> Chunk(uint8_t flags, std::vector<net::RoomInfo> rows) {
    net::LobbyRoomList list;
    list.flags = flags;
    list.rooms = std::move(rows);
    return net::EncodeDatagram(list);
}

TEST(LobbyList, ChunksAreAssembledAndShownOnceWhole) {
    std::deque<std::vector<uint8_t>> inbox;
    net::ClientSessionConfig config;
    config.transportFactory = [&] { return std::make_unique<QueuedTransport>(inbox); };
    config.clock = [] { return 0.0; };
    net::ClientSession session(config);
    Counts counts;
    session.SetListener(&counts);
    session.Connect();
    inbox.push_back(net::EncodeDatagram(net::Welcome{.connectionId = 1}));
    session.Service();
    session.JoinLobby();

    using L = net::LobbyRoomList;
    // The tail of an older listing is not ours to show.
    inbox.push_back(Chunk(L::kLast, {Row("stale")}));
    inbox.push_back(Chunk(L::kFirst, {Row("a"), Row("b")}));
    session.Service();
    EXPECT_FALSE(session.inLobby());
    EXPECT_EQ(counts.joined, 0);
    EXPECT_EQ(counts.changed, 0);

    // Changes between chunks: "b" went away, "a" filled up, "z" is new.
    net::RoomInfo gone = Row("b");
    gone.maxPlayers = 0;
    inbox.push_back(net::EncodeDatagram(net::LobbyRoomUpdate{gone}));
    inbox.push_back(net::EncodeDatagram(net::LobbyRoomUpdate{Row("a", 3)}));
    inbox.push_back(Chunk(0, {Row("c")}));
    inbox.push_back(net::EncodeDatagram(net::LobbyRoomUpdate{Row("z")}));
    inbox.push_back(Chunk(L::kLast, {Row("d")}));
    session.Service();
    EXPECT_TRUE(session.inLobby());
    EXPECT_EQ(counts.joined, 1);
    EXPECT_EQ(counts.changed, 1);
    std::vector<std::string> names;
    for (const auto& [name, row] : session.lobbyRooms()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "d", "z"}));
    EXPECT_EQ(session.lobbyRooms().at("a").playerCount, 3);

    // A fresh listing replaces the list.
    inbox.push_back(Chunk(L::kFirst | L::kLast, {Row("e")}));
    session.Service();
    EXPECT_EQ(session.lobbyRooms().size(), 1u);
    EXPECT_EQ(counts.joined, 1);
    EXPECT_EQ(counts.changed, 2);
}

TEST(StreamSchedule, SendTimesLandJustBeforeTheRoomsPoint) {
    std::deque<std::vector<uint8_t>> inbox;
    double local = 0;
    net::ClientSessionConfig config;
    config.transportFactory = [&] { return std::make_unique<QueuedTransport>(inbox); };
    config.clock = [&] { return local; };
    net::ClientSession session(config);
    session.Connect();
    inbox.push_back(net::EncodeDatagram(net::Welcome{.connectionId = 1, .serverTime = 100}));
    inbox.push_back(net::EncodeDatagram(net::Pong{.clientTime = 0, .serverTime = 100}));
    net::JoinedRoom joined;
    joined.name = "r";
    joined.selfActor = 1;
    joined.masterActor = 1;
    inbox.push_back(net::EncodeDatagram(joined));
    session.Service();
    EXPECT_EQ(session.NextStreamSendTime(0.0, 0.1), 0.0) << "no schedule yet: send now";

    inbox.push_back(net::EncodeDatagram(net::StreamSchedule{0.005, 0.05, 0.02}));
    session.Service();
    ASSERT_TRUE(session.streamSchedule().has_value());
    // Server time is local + 100; the room's points are at 0.02 + k x 0.05, and a sample
    // goes half a flush before one.
    struct Case {
        double local, interval, expected;
    };
    const Case cases[] = {
        {0.0, 0.1, 0.0175},     // 10 Hz: every other point, on the same grid as roommates
        {0.0, 0.05, 0.0175},    // 20 Hz: every point
        {0.018, 0.05, 0.0675},  // just missed one: the next
        {0.0, 0.025, 0.0175},   // 40 Hz: half cycles
        {0.02, 0.025, 0.0425},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(session.NextStreamSendTime(c.local, c.interval), c.expected, 1e-9)
            << c.local << " every " << c.interval;
    }
    // Leaving the room forgets it.
    inbox.push_back(net::EncodeDatagram(net::LeftRoom{}));
    session.Service();
    EXPECT_FALSE(session.streamSchedule().has_value());
}

}  // namespace
}  // namespace nettest
