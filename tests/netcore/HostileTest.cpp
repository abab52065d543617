// Clients that try to take the server's memory or lock other players out, each against the
// bound that stops it; the honest players around them must not notice.
#include <algorithm>
#include <set>

#include "net/server/Room.h"
#include "netcore/ServiceFixture.h"

namespace net::test {
namespace {

class Hostile : public ServiceFixture {
protected:
    Hostile() {
        // These attacks are not about input rates: let the members fill rooms quickly.
        config.clientLimits.bytesPerSecond = 64 * 1024 * 1024;
        config.clientLimits.messagesPerSecond = 100000;
    }
    void ExpectStillPlaying(TestClient& from, TestClient& to) {
        to.Clear();
        from.Send(RaiseEvent{1, {}});
        Settle();
        EXPECT_NE(to.Last<RoomEvent>(), nullptr);
        EXPECT_FALSE(from.disconnected);
        EXPECT_FALSE(to.disconnected);
    }
    // Steps until `done`, keeping the most bytes the clients were owed at any step.
    template <class Done>
    size_t StepWatchingQueues(int steps, double seconds, Done done) {
        size_t peak = 0;
        for (int i = 0; i < steps && !done(); ++i) {
            Step(seconds);
            peak = std::max(peak, network.BytesWaitingForClients());
        }
        return peak;
    }
};

Rpc BufferedCall(size_t bytes) {
    Rpc r;
    r.viewId = 5;  // a scene view, always there
    r.method = "Fill";
    r.target = RpcTarget::AllBuffered;
    r.args = {Value(Bytes(bytes, 0x42))};
    return r;
}

Spawn BigSpawn(int32_t viewId, size_t dataBytes) {
    Spawn s;
    s.templateName = "Crate";
    s.viewIds = {viewId};
    s.data = {Value(Bytes(dataBytes, 0x17))};
    return s;
}

size_t CountCode(const TestClient& c, ErrorCode code) {
    size_t n = 0;
    for (const OperationFailed& f : c.All<OperationFailed>()) n += f.code == code;
    return n;
}

TEST_F(Hostile, JoiningAndLeavingAFullRoomCannotPileUpItsCache) {
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
    StartRoom("r", {&a, &b});
    // About 900 KB of buffered calls: under the room's cache budget.
    for (int i = 0; i < 225; ++i) a.Send(BufferedCall(4000));
    Settle();
    ASSERT_EQ(CountCode(a, ErrorCode::ServerLimit), 0u);

    // Joins and leaves 150 times a second and never takes what it is sent.
    TestClient& x = AddClient("x");
    x.reading = false;
    int sent = 0;
    const size_t peak = StepWatchingQueues(1000, 0.001, [&] {
        if (sent < 150 && server().stats().clients == 3) {
            std::vector<uint8_t> d = EncodeDatagram(JoinRoom{"r", ""});
            AppendMessage(d, LeaveRoom{});
            x.SendRaw(d);
            ++sent;
        }
        return false;
    });
    // Without a budget every join queued the whole cache again (150 x 900 KB).
    EXPECT_LE(peak, 3 * size_t{config.clientLimits.maxQueuedBytes});
    EXPECT_EQ(server().stats().clients, 2u) << "the client that never reads is dropped";
    x.reading = true;
    Settle();
    EXPECT_TRUE(x.disconnected);
    EXPECT_EQ(x.reason, DisconnectReason::OutgoingBacklog);
    EXPECT_EQ(server().stats().queuedBytes, 0u);

    // The room still works, and a new player gets the whole cache.
    ExpectStillPlaying(a, b);
    TestClient& c = AddClient("c");
    Join(c, "r");
    EXPECT_EQ(c.Count<RemoteCall>(), 225u);
}

TEST_F(Hostile, JoinsArePacedPerClient) {
    TestClient& a = AddClient("a");
    Create(a, "r", 8);
    TestClient& x = AddClient("x");
    std::vector<uint8_t> d;
    for (int i = 0; i < 40; ++i) {
        AppendMessage(d, JoinRoom{"r", ""});
        AppendMessage(d, LeaveRoom{});
    }
    x.SendRaw(d);
    Settle();
    EXPECT_EQ(x.Count<JoinedRoom>(), size_t(config.clientLimits.joinBurst));
    EXPECT_EQ(CountCode(x, ErrorCode::Throttled), 40 - size_t(config.clientLimits.joinBurst));
    // A second later it may join again.
    Step(1.0);
    x.Clear();
    Join(x, "r");
    EXPECT_NE(x.joined, nullptr);
    EXPECT_EQ(x.Count<JoinedRoom>(), 1u);
}

TEST_F(Hostile, CachedSpawnsHaveAByteBudget) {
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
    StartRoom("r", {&a, &b});
    // 15 KB objects: the item count (4096) alone would let one room hold 60 MB.
    for (int i = 1; i <= 120; ++i) {
        a.Send(BigSpawn(1000 + i, 15000));
        Step();
    }
    Settle();
    const size_t refused = CountCode(a, ErrorCode::ServerLimit);
    EXPECT_GT(refused, 0u);
    const size_t kept = 120 - refused;
    EXPECT_EQ(b.Count<Spawned>(), kept);
    EXPECT_LE(server().stats().cacheBytes, config.roomLimits.maxCacheBytes);
    EXPECT_GE(server().stats().cacheBytes, config.roomLimits.maxCacheBytes - 16000);

    // Destroying makes room again; a late joiner is replayed exactly what is left.
    Destroy d;
    d.viewId = 1001;
    a.Send(d);
    Settle();
    a.Clear();
    a.Send(BigSpawn(1500, 15000));
    Settle();
    EXPECT_EQ(CountCode(a, ErrorCode::ServerLimit), 0u);
    TestClient& c = AddClient("c");
    Join(c, "r");
    ASSERT_EQ(c.Count<Spawned>(), kept);
    EXPECT_EQ(c.All<Spawned>().back().viewIds, std::vector<int32_t>{1500});
    EXPECT_EQ(c.All<Spawned>().back().data, (Array{Value(Bytes(15000, 0x17))}));
}

TEST_F(Hostile, AllRoomsTogetherHaveACacheBudget) {
    config.maxTotalCacheBytes = 100 * 1000;
    TestClient& a = AddClient("a");
    Create(a, "one");
    TestClient& b = AddClient("b");
    Create(b, "two");
    for (int i = 0; i < 10; ++i) a.Send(BufferedCall(9000));
    Settle();
    EXPECT_EQ(CountCode(a, ErrorCode::ServerLimit), 0u);
    b.Send(BufferedCall(9000));
    b.Send(BufferedCall(9000));
    Settle();
    EXPECT_EQ(CountCode(b, ErrorCode::ServerLimit), 1u) << "the other room used the server's share";
    // A room that closes gives its share back.
    a.Send(LeaveRoom{});
    Settle();
    b.Clear();
    b.Send(BufferedCall(9000));
    Settle();
    EXPECT_EQ(CountCode(b, ErrorCode::ServerLimit), 0u);
    EXPECT_LT(server().stats().cacheBytes, 2 * 9100u);
}

// The rows of a room list sent in chunks, put back together as a client does.
struct AssembledList {
    std::set<std::string> names;
    size_t chunks = 0;
    bool firstFirst = false;
    bool lastLast = false;
    bool complete = false;
};

AssembledList Assemble(const TestClient& c) {
    AssembledList list;
    const auto chunks = c.All<LobbyRoomList>();
    list.chunks = chunks.size();
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (i == 0) list.firstFirst = chunks[i].first();
        if (i > 0 && chunks[i].first()) list.firstFirst = false;
        if (chunks[i].last()) list.complete = i + 1 == chunks.size();
        for (const RoomInfo& r : chunks[i].rooms) list.names.insert(r.name);
    }
    list.lastLast = !chunks.empty() && chunks.back().last();
    return list;
}

TEST_F(Hostile, TenThousandRoomsStillReachTheLobbyAndAQuickMatch) {
    constexpr int kRooms = 10000;
    config.maxClients = kRooms + 10;
    server();
    const size_t first = clients.size();
    for (int i = 0; i < kRooms; ++i) {
        clients.push_back(std::make_unique<TestClient>(network.CreateClient(), "h" + std::to_string(i)));
        clients.back()->Connect();
    }
    Settle(3);
    for (size_t i = first; i < clients.size(); ++i) clients[i]->SayHello();
    Settle(3);
    for (size_t i = first; i < clients.size(); ++i) {
        CreateRoom r = RoomRequest("room-" + std::to_string(i - first), 8);
        r.props["st"] = Value(uint8_t{1});
        clients[i]->Send(r);
    }
    Settle(3);
    ASSERT_EQ(server().stats().rooms, static_cast<uint32_t>(kRooms));

    TestClient& newcomer = AddClient("new");
    newcomer.Send(JoinLobby{});
    Settle(40);
    EXPECT_EQ(newcomer.decodeError, "");
    const AssembledList list = Assemble(newcomer);
    EXPECT_GT(list.chunks, 1u);
    EXPECT_TRUE(list.firstFirst);
    EXPECT_TRUE(list.complete);
    EXPECT_EQ(list.names.size(), static_cast<size_t>(kRooms));

    newcomer.Send(JoinRandomRoom{{{"st", Value(uint8_t{1})}}, 8});
    Settle();
    ASSERT_NE(newcomer.joined, nullptr);
    EXPECT_EQ(newcomer.joined->name, "room-0") << "the oldest matching room";
}

TEST_F(Hostile, RoomListRowsHaveAByteBudget) {
    TestClient& a = AddClient("a");
    CreateRoom big = RoomRequest("big");
    big.props["ps"] = Value(std::string(4000, 'x'));  // a lobby-listed key
    Create(a, big);
    ASSERT_NE(a.Last<OperationFailed>(), nullptr);
    EXPECT_EQ(a.Last<OperationFailed>()->code, ErrorCode::ServerLimit);
    EXPECT_EQ(a.joined, nullptr);
    // Growing a listed property past it later is refused the same way.
    Create(a, "small");
    ASSERT_NE(a.joined, nullptr);
    a.Clear();
    a.Send(SetRoomProps{{{"ps", Value(std::string(4000, 'x'))}}, {}});
    Settle();
    ASSERT_NE(a.Last<OperationFailed>(), nullptr);
    EXPECT_EQ(a.Last<OperationFailed>()->code, ErrorCode::ServerLimit);
    EXPECT_EQ(a.Count<RoomPropsChanged>(), 0u);
    // Unlisted properties have the room's larger budget.
    a.Send(SetRoomProps{{{"notes", Value(std::string(4000, 'x'))}}, {}});
    Settle();
    EXPECT_EQ(a.Count<RoomPropsChanged>(), 1u);
}

TEST_F(Hostile, PasswordGuessingIsSlowedAndLockedOut) {
    config.clientLimits.messagesPerSecond = 400;
    TestClient& owner = AddClient("owner");
    CreateRoom vault = RoomRequest("vault", 60);
    vault.password = "open sesame";
    Create(owner, vault);

    // Fifty guessers, 300 guesses each at once.
    std::vector<TestClient*> guessers;
    for (int i = 0; i < 50; ++i) guessers.push_back(&AddClient("g" + std::to_string(i)));
    for (int i = 0; i < 50; ++i) {
        std::vector<uint8_t> d;
        for (int k = 0; k < 300; ++k) AppendMessage(d, JoinRoom{"vault", "guess" + std::to_string(k)});
        guessers[i]->SendRaw(d);
    }
    // A player who knows it gets in while they guess.
    TestClient& friendly = AddClient("friend");
    friendly.Send(JoinRoom{"vault", "open sesame"});
    Settle();
    size_t compared = 0, throttled = 0;
    for (TestClient* g : guessers) {
        compared += CountCode(*g, ErrorCode::WrongPassword);
        throttled += CountCode(*g, ErrorCode::Throttled);
    }
    EXPECT_EQ(compared, 50u) << "one checked guess each";
    EXPECT_EQ(throttled, 50u * 299u);
    EXPECT_NE(friendly.joined, nullptr);

    // Guessing at the pace allowed ends in a lockout.
    TestClient& g = *guessers[0];
    for (int i = 0; i < 20 && !g.disconnected; ++i) {
        Step(31.0);
        g.Send(JoinRoom{"vault", "again" + std::to_string(i)});
        Settle();
    }
    EXPECT_TRUE(g.disconnected);
    EXPECT_EQ(g.reason, DisconnectReason::PasswordLockout);
    EXPECT_EQ(CountCode(g, ErrorCode::WrongPassword), size_t{config.clientLimits.passwordLockoutStrikes} - 1);

    // A player with a typo gets in with the right one once the short wait is over.
    TestClient& typo = AddClient("typo");
    Join(typo, "vault", "open sesam");
    EXPECT_EQ(typo.Last<OperationFailed>()->code, ErrorCode::WrongPassword);
    Step(2.0);
    Join(typo, "vault", "open sesame");
    EXPECT_NE(typo.joined, nullptr);
    ExpectStillPlaying(owner, friendly);
}

TEST(Secrets, CompareWholeTexts) {
    struct Case {
        const char* expected;
        const char* given;
        bool same;
    };
    const Case cases[] = {
        {"pw", "pw", true},  {"pw", "pW", false}, {"pw", "p", false},
        {"pw", "pww", false}, {"pw", "", false},  {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(SameSecret(c.expected, c.given), c.same) << c.expected << "/" << c.given;
}

TEST_F(Hostile, OversizedStreamSamplesAreRefused) {
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
    StartRoom("r", {&a, &b});
    Spawn s;
    s.templateName = "Player";
    s.viewIds = {1001};
    a.Send(s);
    Settle();
    a.Send(StreamSample{1001, 1, Bytes(5000, 1)}, Channel::Unreliable);
    a.Send(StreamSample{1001, 2, Bytes(config.clientLimits.maxStreamSampleBytes, 2)}, Channel::Unreliable);
    Settle();
    ASSERT_EQ(b.Count<StreamItem>(), 1u);
    EXPECT_EQ(b.All<StreamItem>()[0].payload.size(), config.clientLimits.maxStreamSampleBytes);
    for (const auto& d : b.streamDatagrams) EXPECT_LT(d.size(), 1200u);
}

TEST_F(Hostile, LongNickNamesAreCutSoThePlayerListFits) {
    // 255 players with 4 KB names would make a room's JoinedRoom a megabyte.
    const std::string longName = std::string(63, 'n') + "\xC3\xA9" + std::string(4000, 'x');
    TestClient& a = AddClient(longName);
    Create(a, "r", 8);
    ASSERT_NE(a.joined, nullptr);
    EXPECT_EQ(a.joined->players.at(0).nickName, std::string(63, 'n')) << "cut before the two-byte character";
    a.Send(SetNickName{std::string(100, 'z')});
    Settle();
    ASSERT_NE(a.Last<NickChanged>(), nullptr);
    EXPECT_EQ(a.Last<NickChanged>()->nickName, std::string(config.clientLimits.maxNickBytes, 'z'));
}

TEST_F(Hostile, NamesCannotForgeLogLines) {
    TestClient& a = AddClient("a");
    Create(a, "r\nclient 7 kicked (rate limited): forged");
    ASSERT_NE(a.joined, nullptr);
    a.Send(LeaveRoom{});
    Settle();
    for (const std::string& line : logSink->last_formatted()) {
        const size_t eol = line.find('\n');
        EXPECT_TRUE(eol == std::string::npos || eol + 1 == line.size()) << line;
    }
    EXPECT_TRUE(LogContains("room created r\\nclient 7"));
}

TEST_F(Hostile, RefusalsAreWarningsAtALimitedRate) {
    TestClient& x = AddClient("x");
    std::vector<uint8_t> d;
    for (int i = 0; i < 300; ++i) AppendMessage(d, JoinRoom{"nowhere" + std::to_string(i), ""});
    x.SendRaw(d);
    Settle();
    EXPECT_EQ(CountCode(x, ErrorCode::NoSuchRoom), 300u);
    size_t warnings = 0, others = 0;
    for (const std::string& line : logSink->last_formatted()) {
        if (line.find("refused") == std::string::npos) continue;
        (line.find("[warning]") != std::string::npos ? warnings : others) += 1;
    }
    EXPECT_GE(warnings, 1u);
    EXPECT_LE(warnings, static_cast<size_t>(config.refusalLogLinesPerSecond) + 1);
    EXPECT_EQ(others, 0u);
    // A second later the count of what was left out comes with the next line.
    Step(1.0);
    x.Send(JoinRoom{"nowhere", ""});
    Settle();
    EXPECT_TRUE(LogContains("more refusals not logged"));
}

}  // namespace
}  // namespace net::test
