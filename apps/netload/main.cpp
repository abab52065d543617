// netload: load generator for the room service. R rooms of N clients, each streaming one
// view at a fixed rate; prints one JSON line with delivery, latency and bytes per sample.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "LoadClient.h"
#include "StreamSlice.h"
#include "LoadReport.h"
#include "net/transport/EnetClientTransport.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();
double Now() { return std::chrono::duration<double>(Clock::now() - kStart).count(); }

using Clients = std::vector<std::unique_ptr<LoadClient>>;

// Services every client (ENet wants each host serviced from the thread that made it: all
// of them live on this one) until `done` holds or the time is up.
bool PumpUntil(Clients& clients, double timeoutSeconds, const std::function<bool()>& done) {
    const double until = Now() + timeoutSeconds;
    while (Now() < until) {
        for (auto& c : clients) c->session().Service();
        for (auto& c : clients) c->session().Flush();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}

std::string FirstFailure(const Clients& clients) {
    for (size_t i = 0; i < clients.size(); ++i)
        if (!clients[i]->failure().empty()) return fmt::format("client {}: {}", i, clients[i]->failure());
    return "timed out";
}

int Fail(const std::string& step, const Clients& clients) {
    std::fprintf(stderr, "netload: %s failed: %s\n", step.c_str(), FirstFailure(clients).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string server = "127.0.0.1:5055";
    int rooms = 1;
    int perRoom = 2;
    double rateHz = 20;
    double seconds = 10;
    size_t payloadBytes = 10;
    std::string sendTimes = "random";
    int threads = 1;
    double connectSeconds = 20;

    CLI::App app{"Load generator for the room service"};
    app.add_option("--server", server, "HOST:PORT of the room server")->required();
    app.add_option("--rooms", rooms, "rooms to fill")->check(CLI::Range(1, 4000));
    app.add_option("--per-room", perRoom, "clients in each room")->check(CLI::Range(2, 255));
    app.add_option("--rate", rateHz, "samples per second each client sends")->check(CLI::Range(0.1, 1000.0));
    app.add_option("--seconds", seconds, "how long to stream")->check(CLI::Range(0.1, 3600.0));
    app.add_option("--payload", payloadBytes, "bytes per sample (at least 8: the send time)")
        ->check(CLI::Range(8, 4096));
    app.add_option("--send-times", sendTimes,
                   "random: each client at its own random phase, as players are; spread: by client "
                   "index, so roommates send within a few ms of each other; aligned: each client "
                   "sends just before its room's announced send point")
        ->check(CLI::IsMember({"random", "spread", "aligned"}));
    app.add_option("--threads", threads, "threads streaming the clients (big runs: the loop must stay short)")
        ->check(CLI::Range(1, 64));
    app.add_option("--connect-seconds", connectSeconds, "time allowed for every client to connect")
        ->check(CLI::Range(1.0, 600.0));
    CLI11_PARSE(app, argc, argv);

    const size_t colon = server.rfind(':');
    if (colon == std::string::npos) {
        std::fprintf(stderr, "netload: --server must be HOST:PORT\n");
        return 2;
    }
    const std::string host = server.substr(0, colon);
    const int port = std::atoi(server.c_str() + colon + 1);
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "netload: bad port in --server %s\n", server.c_str());
        return 2;
    }
    spdlog::set_level(spdlog::level::err);

    const int total = rooms * perRoom;
    Clients clients;
    for (int i = 0; i < total; ++i) {
        clients.push_back(std::make_unique<LoadClient>(host, static_cast<uint16_t>(port), fmt::format("load{}", i), Now));
        if (!clients.back()->Connect()) return Fail("connect", clients);
    }
    auto all = [&](auto pred) {
        return [&clients, pred] {
            for (auto& c : clients)
                if (!pred(*c)) return false;
            return true;
        };
    };
    const double connectStart = Now();
    if (!PumpUntil(clients, connectSeconds, all([](LoadClient& c) { return c.session().connected(); })))
        return Fail("connect", clients);
    const double connectTook = Now() - connectStart;

    // The first client of each group creates its room, then the others join it by name.
    const std::string prefix = fmt::format("load-{}-", getpid());
    for (int r = 0; r < rooms; ++r) {
        net::CreateRoom create;
        create.name = prefix + std::to_string(r);
        create.maxPlayers = static_cast<uint8_t>(perRoom);
        clients[static_cast<size_t>(r * perRoom)]->session().CreateRoom(create);
    }
    auto creatorsIn = [&] {
        for (int r = 0; r < rooms; ++r)
            if (!clients[static_cast<size_t>(r * perRoom)]->session().inRoom()) return false;
        return true;
    };
    if (!PumpUntil(clients, 20, creatorsIn)) return Fail("create room", clients);
    for (int i = 0; i < total; ++i)
        if (i % perRoom != 0) clients[static_cast<size_t>(i)]->session().JoinRoom(prefix + std::to_string(i / perRoom));
    const auto full = static_cast<size_t>(perRoom);
    if (!PumpUntil(clients, 30, all([full](LoadClient& c) { return c.session().room().playerCount() == full; })))
        return Fail("join room", clients);

    // Spawns travel reliably and samples not: give the spawns a head start.
    for (auto& c : clients) c->Spawn();
    PumpUntil(clients, 1.0, [] { return false; });

    for (auto& c : clients) c->SetCounting(true);
    const double interval = 1.0 / rateHz;
    std::vector<double> nextSend(clients.size());
    const double start = Now() + 0.01;
    std::mt19937_64 rng(static_cast<uint64_t>(getpid()));
    std::uniform_real_distribution<double> phase(0, interval);
    const bool aligned = sendTimes == "aligned";
    for (size_t i = 0; i < clients.size(); ++i) {
        if (aligned) {
            nextSend[i] = clients[i]->session().NextStreamSendTime(start, interval);
        } else {
            nextSend[i] = sendTimes == "spread"
                              ? start + interval * static_cast<double>(i) / static_cast<double>(clients.size())
                              : start + phase(rng);
        }
    }
    // What the server sent is what the clients' UDP hosts took in, ENet's headers included.
    auto udpIn = [](LoadClient& c) -> uint64_t {
        auto* t = dynamic_cast<net::EnetClientTransport*>(c.session().transport());
        return t ? t->totalReceivedBytes() : 0;
    };
    uint64_t bytesAtStart = 0;
    for (auto& c : clients) bytesAtStart += udpIn(*c);

    // Each thread streams a slice of the clients, so no client waits long for its turn.
    const double end = start + seconds;
    auto nextAfter = [aligned, interval](LoadClient& c, double planned, double now) {
        if (aligned) return c.session().NextStreamSendTime(now + interval / 2, interval);
        const double next = planned + interval;
        return next < now ? now + interval : next;  // fell behind: no burst
    };
    std::vector<std::thread> workers;
    const size_t slice = (clients.size() + static_cast<size_t>(threads) - 1) / static_cast<size_t>(threads);
    for (size_t from = 0; from < clients.size(); from += slice) {
        const size_t to = std::min(clients.size(), from + slice);
        workers.emplace_back([&, from, to] {
            std::vector<LoadClient*> mine;
            for (size_t i = from; i < to; ++i) mine.push_back(clients[i].get());
            std::vector<double> first(nextSend.begin() + static_cast<std::ptrdiff_t>(from),
                                      nextSend.begin() + static_cast<std::ptrdiff_t>(to));
            StreamSlice streamer(mine, first, payloadBytes, nextAfter, Now);
            streamer.Run(end);
        });
    }
    for (auto& w : workers) w.join();
    // What is still under way arrives within a few frames.
    PumpUntil(clients, 1.0, [] { return false; });

    LoadReport report;
    report.clients = total;
    uint64_t bytes = 0;
    for (auto& c : clients) {
        report.expected += c->samplesSent() * static_cast<uint64_t>(perRoom - 1);
        report.delivered += c->samplesReceived();
        report.latenciesMs.insert(report.latenciesMs.end(), c->latenciesMs().begin(), c->latenciesMs().end());
        bytes += udpIn(*c);
    }
    report.bytes = bytes - bytesAtStart;
    report.bytesSource = "udp_received_by_clients";
    report.extra = fmt::format(
        "\"rooms\": {}, \"per_room\": {}, \"rate_hz\": {}, \"seconds\": {}, \"payload\": {}, "
        "\"send_times\": \"{}\", \"connect_s\": {:.2f}",
        rooms, perRoom, rateHz, seconds, payloadBytes, sendTimes, connectTook);
    std::printf("%s\n", report.ToJson().c_str());

    for (auto& c : clients) c->session().Disconnect();
    PumpUntil(clients, 1.0, all([](LoadClient& c) {
        return c.session().state() == net::ClientSession::State::Disconnected;
    }));
    return 0;
}
