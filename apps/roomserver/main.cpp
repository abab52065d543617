// roomserver: the multiplayer room service on its own, over ENet/UDP.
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

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    log->info("listening on {}:{}", transport->host(), transport->port());

    using Clock = std::chrono::steady_clock;
    auto nextStats = Clock::now() + std::chrono::duration<double>(statsEvery);
    server.SampleRates();
    while (!g_stop) {
        server.Tick();
        if (statsEvery > 0 && Clock::now() >= nextStats) {
            nextStats += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(statsEvery));
            const net::RoomServerRates r = server.SampleRates();
            log->info("stats clients={} rooms={} msg_in/s={:.1f} msg_out/s={:.1f} bytes_in/s={:.0f} "
                      "bytes_out/s={:.0f} cpu_s={:.3f} udp_in_total={} udp_out_total={}",
                      r.clients, r.rooms, r.messagesInPerSecond, r.messagesOutPerSecond,
                      r.bytesInPerSecond, r.bytesOutPerSecond, CpuSeconds(),
                      transport->totalReceivedBytes(), transport->totalSentBytes());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
