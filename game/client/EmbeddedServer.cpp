/*
 * Runs a room server on a thread of this process and, independently of it, the web services. Start
 * launches the thread and blocks on a promise until the port is known, so port() is valid once
 * Start has returned true. The atomic stop flag is the signal that ends the thread's loop, and
 * Stop sets it before joining.
 */
#include "game/client/EmbeddedServer.h"

#include <chrono>
#include <future>

#include <spdlog/spdlog.h>

#include "net/server/RoomServer.h"
#include "net/transport/EnetServerTransport.h"
#include "net/web/ServicesServer.h"

namespace game {

EmbeddedServer::EmbeddedServer() = default;
EmbeddedServer::~EmbeddedServer() { Stop(); }

bool EmbeddedServer::Start(const std::string& gameVersion, std::string& error) {
    std::promise<uint16_t> bound;
    std::future<uint16_t> boundFuture = bound.get_future();
    // An earlier Stop leaves the flag set; without this reset the new thread would skip its loop.
    stop_ = false;
    // ENet wants each host on one thread: the transport is made, used and destroyed there.
    thread_ = std::thread([this, gameVersion, promise = std::move(bound)]() mutable {
        net::EnetServerConfig config;
        config.bindHost = "127.0.0.1";
        // Port 0 lets the system pick a free one; the number it chose is read back from the
        // transport below.
        config.port = 0;
        std::string why;
        auto transport = net::EnetServerTransport::Create(config, &why);
        if (!transport) {
            spdlog::error("embedded room server: {}", why);
            // Zero tells Start that binding failed. The promise must be fulfilled on this path
            // too, as Start is waiting on it.
            promise.set_value(0);
            return;
        }
        net::RoomServerConfig serverConfig;
        serverConfig.gameVersion = gameVersion;
        net::RoomServer server(*transport, serverConfig);
        promise.set_value(transport->port());
        while (!stop_) {
            server.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server.Shutdown();
        server.Tick();
    });
    port_ = boundFuture.get();
    if (port_ == 0) {
        error = "the embedded room server could not bind 127.0.0.1";
        // Joins the finished thread; assigning a new thread to one still joinable would end the
        // process.
        Stop();
        return false;
    }
    return true;
}

bool EmbeddedServer::StartServices(const std::string& configFile, const std::string& databasePath,
                                   std::string& error) {
    net::web::ServicesServerConfig config;
    config.host = "127.0.0.1";
    config.configFile = configFile;
    config.databasePath = databasePath;
    services_ = std::make_unique<net::web::ServicesServer>(config);
    if (!services_->Start(&error)) {
        // Dropping the object makes servicesUrl() return an empty string again.
        services_.reset();
        return false;
    }
    return true;
}

std::string EmbeddedServer::servicesUrl() const { return services_ ? services_->baseUrl() : std::string(); }

void EmbeddedServer::Stop() {
    if (services_) services_->Stop();
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

}  // namespace game
