#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace net::web {
class ServicesServer;
}

namespace game {

// A room server on 127.0.0.1 in a thread of the client's own process, on a free port, so a
// single player can start at once without a server of their own.
class EmbeddedServer {
public:
    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // False, with the reason, when the port could not be bound.
    bool Start(const std::string& gameVersion, std::string& error);
    void Stop();
    uint16_t port() const { return port_; }

    // The web services beside it (configuration document, leaderboard, analytics) on a free
    // port of 127.0.0.1: the document from `configFile`, scores and events in `databasePath`.
    bool StartServices(const std::string& configFile, const std::string& databasePath, std::string& error);
    std::string servicesUrl() const;  // empty unless started

private:
    std::unique_ptr<net::web::ServicesServer> services_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    uint16_t port_ = 0;
};

}  // namespace game
