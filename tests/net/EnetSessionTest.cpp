// The same session over real ENet/UDP on 127.0.0.1, with the server in this process.
#include <gtest/gtest.h>

#include <chrono>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>
#include <thread>

#include "Probe.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "net/client/NetSession.h"
#include "net/server/RoomServer.h"
#include "net/transport/EnetClientTransport.h"
#include "net/transport/EnetServerTransport.h"

namespace nettest {
namespace {

class OverEnet : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        transport = net::EnetServerTransport::Create({.bindHost = "127.0.0.1", .port = 0}, &error);
        ASSERT_TRUE(transport) << error;
        auto quiet = std::make_shared<spdlog::logger>("server", std::make_shared<spdlog::sinks::null_sink_mt>());
        net::RoomServerConfig serverConfig;
        serverConfig.clock = [this] { return ServerClock(); };
        server = std::make_unique<net::RoomServer>(*transport, serverConfig, quiet);
        for (int i = 0; i < 2; ++i) {
            apps.push_back(std::make_unique<engine::App>(engine::App::Config{.name = "udp" + std::to_string(i)}));
            apps.back()->templates().Register("Probe", [](engine::GameObject& o) {
                auto* view = o.AddComponent<net::NetworkView>();
                view->Observe(o.AddComponent<Probe>());
            });
            net::NetSessionConfig config;
            config.session.transportFactory = [port = transport->port()] {
                return std::make_unique<net::EnetClientTransport>(net::EnetClientConfig{.host = "127.0.0.1", .port = port});
            };
            sessions.push_back(&apps.back()->AddSystem<net::NetSession>(*apps.back(), config));
        }
    }

    // Real time: every App runs a frame of the time that passed, then the server. The bound
    // is only for a fault: it is met in milliseconds, but the test programs run in parallel on
    // a loaded machine, sanitized builds too.
    bool RunUntil(const std::function<bool()>& done, double timeoutSeconds = 20) {
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        auto last = Clock::now();
        while (Clock::now() < until) {
            if (done()) return true;
            const auto now = Clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            for (auto& app : apps) app->Frame(dt);
            server->Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The server's clock read now (its Now() is the time of its last tick).
    double ServerClock() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - serverStart).count();
    }

    bool ConnectAndJoin() {
        for (auto* s : sessions) s->Connect();
        if (!RunUntil([&] { return sessions[0]->client().connected() && sessions[1]->client().connected(); }))
            return false;
        net::CreateRoom create;
        create.name = "udp-room";
        create.maxPlayers = 4;
        sessions[0]->client().CreateRoom(create);
        if (!RunUntil([&] { return sessions[0]->inRoom(); })) return false;
        sessions[1]->client().JoinRoom("udp-room");
        return RunUntil([&] { return sessions[0]->room().playerCount() == 2 && sessions[1]->inRoom(); });
    }

    const std::chrono::steady_clock::time_point serverStart = std::chrono::steady_clock::now();
    std::unique_ptr<net::EnetServerTransport> transport;
    std::unique_ptr<net::RoomServer> server;
    std::vector<std::unique_ptr<engine::App>> apps;  // destroyed before the server
    std::vector<net::NetSession*> sessions;

    void TearDown() override {
        apps.clear();
        server.reset();
    }
};

TEST_F(OverEnet, JoinSpawnCallAndStream) {
    ASSERT_TRUE(ConnectAndJoin());
    Probe* mine = nullptr;
    {
        engine::App::Scope scope(*apps[0]);
        mine = net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0})->GetComponent<Probe>();
    }
    const int32_t id = mine->view->viewId();
    ASSERT_TRUE(RunUntil([&] { return sessions[1]->FindView(id) != nullptr; }));
    Probe* theirs = sessions[1]->FindView(id)->GetComponent<Probe>();

    mine->view->Rpc("AddR", net::RpcTarget::All, 42);
    mine->counter = 7;
    // Samples written before the change (counter 0) may still be on the way: wait for the new
    // value to come through the stream, and never anything but the old one or the new one.
    ASSERT_TRUE(RunUntil([&] { return !theirs->adds.empty() && !theirs->read.empty() && theirs->read.back() == 7; }));
    EXPECT_EQ(theirs->adds, (std::vector<Probe::Call>{{1, 42}}));
    for (int32_t v : theirs->read) EXPECT_TRUE(v == 0 || v == 7) << v;
}

TEST_F(OverEnet, ServerTimeAgreesWithinAFewMilliseconds) {
    ASSERT_TRUE(ConnectAndJoin());
    RunUntil([] { return false; }, 1.0);  // the first pings settle
    for (auto* s : sessions) {
        EXPECT_TRUE(s->client().timeSynced());
        // A few ms on a quiet machine; the bound leaves room for a loaded one (the test
        // programs run in parallel), and still catches an offset that is plainly wrong.
        // Both clocks are read at the same moment: the server's Now() stands still from its
        // last tick on, and on a loaded machine the loop's short sleep may last far longer.
        EXPECT_NEAR(s->ServerTime(), ServerClock(), 0.025);
    }
}

}  // namespace
}  // namespace nettest
