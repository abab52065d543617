// The room list arrives in chunks; the session shows it whole, once, with the changes that
// came in between applied.
#include <gtest/gtest.h>

#include <deque>

#include "net/client/ClientSession.h"
#include "net/protocol/Messages.h"

namespace nettest {
namespace {

// Connects at once and hands over the datagrams the test queued.
class QueuedTransport : public net::ClientTransport {
public:
    // Keeps a reference, not a copy: the test goes on filling the queue after the session has made
    // the transport, and the queue must outlive it.
    explicit QueuedTransport(std::deque<std::vector<uint8_t>>& inbox) : inbox_(inbox) {}
    bool Connect() override {
        state_ = State::Connected;
        // The event is handed out by the next Poll rather than here, ahead of any queued datagram.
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
        // False tells the caller that nothing is waiting; datagrams queued later are found by a
        // later Poll.
        if (inbox_.empty()) return false;
        out.type = net::TransportEvent::Type::Data;
        out.data = std::move(inbox_.front());
        inbox_.pop_front();
        return true;
    }
    // Outgoing messages are dropped but reported as sent, so the server's answers must be queued
    // by hand.
    bool Send(net::Channel, std::span<const uint8_t>) override { return true; }
    void Flush() override {}
    void Disconnect(net::DisconnectReason) override { state_ = State::Disconnected; }
    State state() const override { return state_; }

private:
    std::deque<std::vector<uint8_t>>& inbox_;
    State state_ = State::Idle;
    bool connectedPending_ = false;
};

// Counts callbacks, so a test can tell one change from several.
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
    // Nonzero, because an update with maxPlayers 0 stands for a removed room.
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
    // Declared before the session, so it is destroyed after the transport that refers to it.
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
    // Opens a listing without kLast, so it stays incomplete and nothing is shown yet.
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
    // Neither flag: a middle chunk, which continues the listing begun by kFirst.
    inbox.push_back(Chunk(0, {Row("c")}));
    inbox.push_back(net::EncodeDatagram(net::LobbyRoomUpdate{Row("z")}));
    inbox.push_back(Chunk(L::kLast, {Row("d")}));
    session.Service();
    EXPECT_TRUE(session.inLobby());
    EXPECT_EQ(counts.joined, 1);
    // Two chunks and three updates in this round, yet one notification for the finished list.
    EXPECT_EQ(counts.changed, 1);
    std::vector<std::string> names;
    for (const auto& [name, row] : session.lobbyRooms()) names.push_back(name);
    // b is out through its update, z in through its own, and stale never got in.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "d", "z"}));
    EXPECT_EQ(session.lobbyRooms().at("a").playerCount, 3);

    // A fresh listing replaces the list.
    inbox.push_back(Chunk(L::kFirst | L::kLast, {Row("e")}));
    session.Service();
    EXPECT_EQ(session.lobbyRooms().size(), 1u);
    // Already in the lobby, so a new listing raises only the change count.
    EXPECT_EQ(counts.joined, 1);
    EXPECT_EQ(counts.changed, 2);
}

}  // namespace
}  // namespace nettest
