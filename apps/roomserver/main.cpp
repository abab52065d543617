// roomserver: the multiplayer room service on its own, over ENet/UDP.
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <cstdio>
#include <thread>

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "net/server/RoomServer.h"
#include "net/transport/EnetServerTransport.h"
#include "net/web/ServicesServer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Resident and peak resident memory of this process, in KiB (0 where /proc is missing).
struct Memory {
    long rssKb = 0;
    long peakKb = 0;
};
Memory ReadMemory() {
    Memory m;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            std::sscanf(line, "VmRSS: %ld", &m.rssKb);
            std::sscanf(line, "VmHWM: %ld", &m.peakKb);
        }
        std::fclose(f);
    }
    return m;
}

// After a burst (a big room cache, a client that stopped reading, thousands leaving) the
// allocator keeps the freed pages; hand them back once the server's own bytes have fallen.
class MemoryReturner {
public:
    // True when it gave memory back.
    bool Check(double now, uint64_t heldBytes) {
        high_ = std::max(high_, heldBytes);
        if (now < nextCheck_) return false;
        nextCheck_ = now + 2.0;
        const bool fell = high_ > heldBytes + 8 * 1024 * 1024;
        const bool clientsLeft = peakClients_ > clients_ + 64;
        high_ = heldBytes;
        peakClients_ = clients_;
        if (!fell && !clientsLeft) return false;
        malloc_trim(0);
        return true;
    }
    void Clients(uint32_t n) {
        clients_ = n;
        peakClients_ = std::max(peakClients_, n);
    }

private:
    double nextCheck_ = 0;
    uint64_t high_ = 0;
    uint32_t clients_ = 0;
    uint32_t peakClients_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::string bind = "127.0.0.1";
    uint16_t port = 5055;
    uint32_t maxClients = 4096;
    double statsEvery = 0;
    std::string versionText = "1";  // the game's network version
    double flushMs = 5;
    std::string logLevel = "info";
    std::string httpAddress;  // empty: no web services
    net::web::ServicesServerConfig web;
    web.databasePath = "services.db";

    CLI::App app{"Room server of the multiplayer service"};
    app.add_option("--bind", bind, "IPv4 address to listen on");
    app.add_option("--port", port, "UDP port; 0 picks a free one");
    app.add_option("--max-clients", maxClients, "most connections at once");
    app.add_option("--stats-every", statsEvery, "seconds between stats lines; 0: none");
    app.add_option("--version-text", versionText, "game version clients must match");
    app.add_option("--flush-ms", flushMs, "stream batching interval in milliseconds");
    double minTickMs = 2;
    app.add_option("--min-tick-ms", minTickMs,
                   "shortest time between ticks while data keeps coming (the flush is kept on time)");
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error");
    app.add_option("--http", httpAddress, "HOST:PORT of the web services (configuration, leaderboard, analytics); off when not given");
    app.add_option("--config", web.configFile, "JSON document served as /config.json");
    app.add_option("--services-db", web.databasePath, "SQLite file of the leaderboard and analytics");
    CLI11_PARSE(app, argc, argv);

    // Every line reaches a reading process as soon as it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    auto log = spdlog::stdout_logger_st("roomserver");
    log->set_pattern("%v");
    log->set_level(spdlog::level::from_str(logLevel));
    log->flush_on(spdlog::level::trace);

    // Before anything announces itself: a stop that comes as soon as a line says we are up
    // (the web services answer from their own thread while this one still starts) ends the
    // process cleanly instead of killing it.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    net::EnetServerConfig tc;
    tc.bindHost = bind;
    tc.port = port;
    tc.maxClients = maxClients;
    std::string error;
    auto transport = net::EnetServerTransport::Create(tc, &error);
    if (!transport) {
        log->error("cannot start: {}", error);
        return 1;
    }

    net::RoomServerConfig config;
    config.gameVersion = versionText;
    config.maxClients = maxClients;
    config.streamFlushSeconds = flushMs / 1000.0;
    net::RoomServer server(*transport, config, log);

    std::unique_ptr<net::web::ServicesServer> services;
    if (!httpAddress.empty()) {
        if (!net::web::ParseHostPort(httpAddress, web.host, web.port, &error)) {
            log->error("cannot start: --http {}", error);
            return 1;
        }
        // The web services answer on their own threads: a logger of their own that locks.
        auto webLog = spdlog::stdout_logger_mt("services");
        webLog->set_pattern("%v");
        webLog->set_level(log->level());
        webLog->flush_on(spdlog::level::trace);
        services = std::make_unique<net::web::ServicesServer>(web, webLog);
        if (!services->Start(&error)) {
            log->error("cannot start: {}", error);
            return 1;
        }
    }

    log->info("listening on {}:{}", transport->host(), transport->port());

    using Clock = std::chrono::steady_clock;
    auto seconds = [start = Clock::now()] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    double nextStats = statsEvery;
    double nextMemoryCheck = 0;
    MemoryReturner memory;
    server.SampleRates();
    while (!g_stop) {
        const double tickAt = seconds();
        server.Tick();
        const double now = seconds();
        if (statsEvery > 0 && now >= nextStats) {
            nextStats += statsEvery;
            const net::RoomServerRates r = server.SampleRates();
            const net::RoomServerStats st = server.stats();
            const Memory mem = ReadMemory();
            log->info("stats clients={} rooms={} msg_in/s={:.1f} msg_out/s={:.1f} bytes_in/s={:.0f} "
                      "bytes_out/s={:.0f} cpu_s={:.3f} udp_in_total={} udp_out_total={} rss_kb={} "
                      "peak_rss_kb={} cache_bytes={} queued_bytes={} dropped={} kicked={} peer_slots={}",
                      r.clients, r.rooms, r.messagesInPerSecond, r.messagesOutPerSecond,
                      r.bytesInPerSecond, r.bytesOutPerSecond, CpuSeconds(),
                      transport->totalReceivedBytes(), transport->totalSentBytes(), mem.rssKb,
                      mem.peakKb, st.cacheBytes, st.queuedBytes, st.droppedMessages,
                      st.peersDisconnected, transport->activePeerSlots());
        }
        if (now >= nextMemoryCheck) {
            nextMemoryCheck = now + 0.25;
            const net::RoomServerStats st = server.stats();
            memory.Clients(st.clients);
            const long before = ReadMemory().rssKb;
            if (memory.Check(now, st.cacheBytes + st.queuedBytes)) {
                log->info("memory returned: resident {} KiB before, {} KiB after", before, ReadMemory().rssKb);
            }
        }
        // Sleep until the next flush, or until data comes; but while it keeps coming, tick
        // at most every min-tick-ms so a stream of samples does not wake us for each one.
        const double untilFlush = server.SecondsToNextFlush();
        const double sinceTick = seconds() - tickAt;
        const double rest = minTickMs / 1000.0 - sinceTick;
        if (rest > 0 && rest < untilFlush) {
            std::this_thread::sleep_for(std::chrono::duration<double>(rest));
            transport->Wait(server.SecondsToNextFlush());
        } else {
            transport->Wait(untilFlush);
        }
    }

    log->info("shutting down");
    server.Shutdown();
    // A moment for the goodbyes and disconnects to reach the clients.
    const auto until = Clock::now() + std::chrono::milliseconds(200);
    while (Clock::now() < until) {
        server.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}
