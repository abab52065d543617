#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace spdlog {
class logger;
}

namespace net::web {

class LeaderboardStore;
class AnalyticsStore;

struct ServicesServerConfig {
    std::string host = "127.0.0.1";
    uint16_t port = 0;                      // 0 picks a free one
    std::string configFile;                 // served as /config.json; empty: 404
    std::string databasePath = ":memory:";  // the leaderboard and analytics tables
    // Scores are zero-based levels: the level table has 500 entries.
    int minScore = 0;
    int maxScore = 499;
    int64_t maxAnalyticsRows = 100000;
    size_t maxConfigBytes = 64 * 1024;
    size_t maxRequestBytes = 8 * 1024;
    // Posts (leaderboard and analytics) per address: a burst, then a steady rate.
    double postsPerSecond = 2;
    double postBurst = 30;
};

// "HOST:PORT" → host and port; false with a reason for anything else.
bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port, std::string* error);

// The services the game reaches over HTTP besides the room server:
//   GET  /config.json         the operator's remote configuration document
//   POST /leaderboard         {"id", "name", "score"}: keeps the player's best level
//   GET  /leaderboard?top=N   {"rows": [{"rank", "name", "score"}]}, N in 1..100
//   POST /analytics           {"event", "params": {...}}: appended to the collector
//   GET  /healthz             "ok"
// Answers on its own threads from Start until Stop (or destruction).
class ServicesServer {
public:
    ServicesServer(ServicesServerConfig config, std::shared_ptr<spdlog::logger> logger = nullptr);
    ~ServicesServer();
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    bool Start(std::string* error);
    void Stop();

    const std::string& host() const;
    uint16_t port() const;           // the bound port once started
    std::string baseUrl() const;     // "http://HOST:PORT"

    LeaderboardStore& leaderboard();
    AnalyticsStore& analytics();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace net::web
