#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace game {

// A room server on 127.0.0.1 in a thread of the client's own process, on a free port, so a
// single player can start at once without a server of their own.
class EmbeddedServer {
public:
    EmbeddedServer() = default;
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // False, with the reason, when the port could not be bound.
    bool Start(const std::string& gameVersion, std::string& error);
    void Stop();
    uint16_t port() const { return port_; }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    uint16_t port_ = 0;
};

}  // namespace game
