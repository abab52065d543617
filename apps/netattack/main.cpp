// netattack: a hostile client for the room server's soak runs (127.0.0.1 only). Against one
// server it runs, all at once: members filling a room's cache and then joiners that join
// and leave in a loop and never read; members spawning big objects until refused; clients
// sending datagrams far over the limit; a crowd guessing a room's password; optionally many
// small rooms for the lobby. It prints one JSON line of what the server answered.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "net/protocol/Framing.h"
#include "net/protocol/Messages.h"
#include "net/transport/EnetClientTransport.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();
double Now() { return std::chrono::duration<double>(Clock::now() - kStart).count(); }

struct Counters {
    uint64_t refusedServerLimit = 0;
    uint64_t refusedThrottled = 0;
    uint64_t wrongPassword = 0;
    uint64_t joined = 0;
    uint64_t disconnects = 0;
    uint64_t lockouts = 0;
    uint64_t backlogDrops = 0;
    uint64_t connectFailures = 0;
};

// One raw connection: says hello, sends what it is told, and reads only while `reading`.
class Attacker {
public:
    Attacker(const std::string& host, uint16_t port, Counters& counters) : counters_(counters) {
        net::EnetClientConfig c;
        c.host = host;
        c.port = port;
        transport_ = std::make_unique<net::EnetClientTransport>(c);
        transport_->Connect();
    }
    bool Ready() const { return welcomed_; }
    bool Gone() const { return gone_; }
    bool reading = true;

    template <class M>
    void Send(const M& m) {
        Raw(net::EncodeDatagram(m));
    }
    void Raw(const std::vector<uint8_t>& datagram) {
        if (gone_) return;
        transport_->Send(net::Channel::Reliable, datagram);
        transport_->Flush();
    }
    void Pump() {
        if (!reading || gone_) {
            if (!gone_) transport_->Flush();
            return;
        }
        net::TransportEvent ev;
        while (transport_->Poll(ev)) {
            switch (ev.type) {
                case net::TransportEvent::Type::Connected: {
                    net::Hello h;
                    h.gameVersion = "1";
                    h.nickName = "attacker";
                    Send(h);
                    break;
                }
                case net::TransportEvent::Type::Disconnected:
                    gone_ = true;
                    ++counters_.disconnects;
                    if (ev.reason == net::DisconnectReason::PasswordLockout) ++counters_.lockouts;
                    if (ev.reason == net::DisconnectReason::OutgoingBacklog) ++counters_.backlogDrops;
                    if (ev.reason == net::DisconnectReason::ConnectFailed) ++counters_.connectFailures;
                    return;
                case net::TransportEvent::Type::Data: Read(ev.data); break;
            }
        }
    }

private:
    void Read(const std::vector<uint8_t>& datagram) {
        net::DatagramReader reader(datagram, net::DatagramReader::Direction::ToClient);
        net::FramedMessage f;
        while (reader.Next(f)) {
            if (f.kind == net::MsgKind::Welcome) welcomed_ = true;
            if (f.kind == net::MsgKind::JoinedRoom) ++counters_.joined;
            if (f.kind == net::MsgKind::OperationFailed) {
                net::OperationFailed m;
                if (!net::DecodeMessage(f.body, m).ok()) continue;
                if (m.code == net::ErrorCode::ServerLimit) ++counters_.refusedServerLimit;
                if (m.code == net::ErrorCode::Throttled) ++counters_.refusedThrottled;
                if (m.code == net::ErrorCode::WrongPassword) ++counters_.wrongPassword;
            }
            if (f.kind == net::MsgKind::StreamBatch) break;
        }
    }

    Counters& counters_;
    std::unique_ptr<net::EnetClientTransport> transport_;
    bool welcomed_ = false;
    bool gone_ = false;
};

using Crowd = std::vector<std::unique_ptr<Attacker>>;

void PumpAll(Crowd& crowd) {
    for (auto& a : crowd) a->Pump();
}

bool WaitReady(Crowd& crowd, double seconds) {
    const double until = Now() + seconds;
    while (Now() < until) {
        PumpAll(crowd);
        bool all = true;
        for (auto& a : crowd) all = all && (a->Ready() || a->Gone());
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

net::CreateRoom Room(const std::string& name, uint8_t maxPlayers, const std::string& password = "") {
    net::CreateRoom r;
    r.name = name;
    r.maxPlayers = maxPlayers;
    r.password = password;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::string server = "127.0.0.1:5055";
    double seconds = 20;
    int joiners = 4;
    int guessers = 50;
    int oversized = 4;
    int lobbyRooms = 0;
    CLI::App app{"Hostile clients against a room server on this machine, for soak runs"};
    app.add_option("--server", server, "HOST:PORT of the room server")->required();
    app.add_option("--seconds", seconds, "how long to keep at it")->check(CLI::Range(1.0, 600.0));
    app.add_option("--joiners", joiners, "clients joining and leaving the full room, never reading")
        ->check(CLI::Range(0, 100));
    app.add_option("--guessers", guessers, "clients guessing a room's password")->check(CLI::Range(0, 500));
    app.add_option("--oversized", oversized, "clients sending 200 KB datagrams")->check(CLI::Range(0, 100));
    app.add_option("--lobby-rooms", lobbyRooms, "small rooms to open for the lobby list")->check(CLI::Range(0, 4000));
    CLI11_PARSE(app, argc, argv);
    const size_t colon = server.rfind(':');
    if (colon == std::string::npos) {
        std::fprintf(stderr, "netattack: --server must be HOST:PORT\n");
        return 2;
    }
    const std::string host = server.substr(0, colon);
    if (host != "127.0.0.1" && host != "localhost") {
        std::fprintf(stderr, "netattack: only against a server on this machine\n");
        return 2;
    }
    const auto port = static_cast<uint16_t>(std::atoi(server.c_str() + colon + 1));
    spdlog::set_level(spdlog::level::err);

    Counters counters;
    auto make = [&](int n) {
        Crowd crowd;
        for (int i = 0; i < n; ++i) crowd.push_back(std::make_unique<Attacker>(host, port, counters));
        return crowd;
    };
    Crowd members = make(4);     // fill the cache room
    Crowd spawners = make(2);    // big spawns in their own room
    Crowd joining = make(joiners);
    Crowd guessing = make(guessers);
    Crowd sending = make(oversized);
    Crowd lobby = make(lobbyRooms);
    Crowd vaultOwner = make(1);
    std::vector<Crowd*> all = {&members, &spawners, &joining, &guessing, &sending, &lobby, &vaultOwner};
    for (Crowd* c : all) {
        if (!WaitReady(*c, 20)) {
            std::fprintf(stderr, "netattack: clients did not connect\n");
            return 1;
        }
    }

    // Rooms: the cache room, the spawn room, the vault, the lobby's small rooms.
    members[0]->Send(Room("soak-cache", 255));
    spawners[0]->Send(Room("soak-spawns", 8));
    vaultOwner[0]->Send(Room("soak-vault", 255, "the right one"));
    for (size_t i = 0; i < lobby.size(); ++i) lobby[i]->Send(Room(fmt::format("soak-lobby-{}", i), 4));
    const double setupUntil = Now() + 0.5;
    while (Now() < setupUntil) {
        for (Crowd* c : all) PumpAll(*c);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (size_t i = 1; i < members.size(); ++i) members[i]->Send(net::JoinRoom{"soak-cache", ""});
    spawners[1]->Send(net::JoinRoom{"soak-spawns", ""});

    const double end = Now() + seconds;
    int32_t nextView = 1001;
    uint64_t guesses = 0;
    uint64_t joinsSent = 0;
    double nextFill = Now(), nextSpawn = Now(), nextJoin = Now(), nextGuess = Now(), nextBig = Now();
    for (auto& j : joining) j->reading = false;  // after their hello: they never read again
    while (Now() < end) {
        const double now = Now();
        if (now >= nextFill) {  // ~100 KB/s per member of buffered calls, under the byte rate
            nextFill = now + 0.04;
            for (auto& m : members) {
                net::Rpc r;
                r.viewId = 5;
                r.method = "Fill";
                r.target = net::RpcTarget::AllBuffered;
                r.args = {net::Value(net::Bytes(4000, 0x42))};
                m->Send(r);
            }
        }
        if (now >= nextSpawn && nextView < 1999) {  // 15 KB objects until refused
            nextSpawn = now + 0.15;
            net::Spawn s;
            s.templateName = "Crate";
            s.viewIds = {nextView++};
            s.data = {net::Value(net::Bytes(15000, 0x17))};
            spawners[0]->Send(s);
        }
        if (now >= nextJoin) {  // 150 joins and leaves a second over all joiners
            nextJoin = now + 1.0 / 150;
            if (!joining.empty()) {
                Attacker& j = *joining[joinsSent % joining.size()];
                std::vector<uint8_t> d = net::EncodeDatagram(net::JoinRoom{"soak-cache", ""});
                net::AppendMessage(d, net::LeaveRoom{});
                j.Raw(d);
                ++joinsSent;
            }
        }
        if (now >= nextGuess) {  // every guesser, 20 guesses a second each
            nextGuess = now + 0.05;
            for (auto& g : guessing) {
                g->Send(net::JoinRoom{"soak-vault", fmt::format("guess{}", guesses++)});
            }
        }
        if (now >= nextBig) {
            nextBig = now + 0.5;
            for (auto& s : sending) s->Raw(std::vector<uint8_t>(200 * 1024, 0));
        }
        for (Crowd* c : all) PumpAll(*c);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::printf(
        "{\"joins_sent\": %llu, \"guesses_sent\": %llu, \"joined\": %llu, \"refused_server_limit\": %llu, "
        "\"refused_throttled\": %llu, \"wrong_password\": %llu, \"disconnects\": %llu, \"lockouts\": %llu, "
        "\"backlog_drops_seen\": %llu}\n",
        static_cast<unsigned long long>(joinsSent), static_cast<unsigned long long>(guesses),
        static_cast<unsigned long long>(counters.joined),
        static_cast<unsigned long long>(counters.refusedServerLimit),
        static_cast<unsigned long long>(counters.refusedThrottled),
        static_cast<unsigned long long>(counters.wrongPassword),
        static_cast<unsigned long long>(counters.disconnects), static_cast<unsigned long long>(counters.lockouts),
        static_cast<unsigned long long>(counters.backlogDrops));
    return 0;
}
