#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "net/server/RoomServer.h"
#include "net/transport/LoopbackNetwork.h"
#include "netcore/TestClient.h"

namespace net::test {

// A room server and raw clients over the loopback network, stepped on its virtual clock.
// Tests change `config` before the first client if they need other limits.
class ServiceFixture : public ::testing::Test {
protected:
    ServiceFixture();

    RoomServer& server();
    // A connected client that said hello (with `version`) and got its answer.
    TestClient& AddClient(const std::string& nick, const std::string& version = "1");
    // Advances the clock by `seconds`, ticks the server, pumps every client.
    void Step(double seconds = 0.001);
    // Enough steps for any request and its answers to arrive.
    void Settle(int steps = 12) {
        for (int i = 0; i < steps; ++i) Step();
    }

    // A room with the game's usual shape; the creator settles in it.
    CreateRoom RoomRequest(const std::string& name, uint8_t maxPlayers = 4);
    void Create(TestClient& c, const CreateRoom& request);
    void Create(TestClient& c, const std::string& name, uint8_t maxPlayers = 4) {
        Create(c, RoomRequest(name, maxPlayers));
    }
    void Join(TestClient& c, const std::string& name, const std::string& password = "");
    // The first player creates room `name`, the others join in order (actors 1, 2, ...);
    // then every inbox is cleared.
    void StartRoom(const std::string& name, std::initializer_list<TestClient*> players);

    bool LogContains(const std::string& text) const;

    RoomServerConfig config;
    LoopbackNetwork network;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> logSink;
    std::vector<std::unique_ptr<TestClient>> clients;

private:
    std::unique_ptr<ServerTransport> transport_;
    std::unique_ptr<RoomServer> server_;
};

}  // namespace net::test
