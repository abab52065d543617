/*
 * Runs a room server and its clients in one thread on the loopback network's virtual clock.
 * Nothing moves unless Step() is called, so the helpers send a request and then step until the
 * answers have had time to arrive. The server is built on first use from `config`, and later
 * changes to `config` do not go through this code again.
 */
#include "netcore/ServiceFixture.h"

#include <algorithm>

namespace net::test {

ServiceFixture::ServiceFixture()
    : logSink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(512)) {
    // Assigned in the body because `network` is declared after `config` and is not yet constructed
    // while `config` is being initialised.
    config.clock = network.Clock();
}

RoomServer& ServiceFixture::server() {
    if (!server_) {
        transport_ = network.CreateServer();
        auto log = std::make_shared<spdlog::logger>("test-server", logSink);
        log->set_level(spdlog::level::debug);
        server_ = std::make_unique<RoomServer>(*transport_, config, log);
    }
    return *server_;
}

TestClient& ServiceFixture::AddClient(const std::string& nick, const std::string& version) {
    server();
    clients.push_back(std::make_unique<TestClient>(network.CreateClient(), nick));
    TestClient& c = *clients.back();
    c.Connect();
    // Gives up after 1000 steps of 0.001 s, one virtual second. A refused client is returned too,
    // so a test can inspect its `disconnected` and `reason`.
    for (int i = 0; i < 1000 && !c.connected && !c.disconnected; ++i) Step();
    c.SayHello(version);
    for (int i = 0; i < 1000 && !c.Last<Welcome>() && !c.disconnected; ++i) Step();
    return c;
}

void ServiceFixture::Step(double seconds) {
    network.Advance(seconds);
    // The server ticks before the clients are pumped, so what it has delivered by then can be read
    // in the same step.
    server().Tick(network.Now());
    for (auto& c : clients) c->Pump();
}

CreateRoom ServiceFixture::RoomRequest(const std::string& name, uint8_t maxPlayers) {
    CreateRoom r;
    r.name = name;
    r.maxPlayers = maxPlayers;
    r.props = {{"md", Value(uint8_t{1})}, {"mp", Value(uint8_t{2})}};
    r.lobbyKeys = {"st", "md", "mp", "ps"};
    return r;
}

void ServiceFixture::Create(TestClient& c, const CreateRoom& request) {
    c.Send(request);
    Settle();
}

void ServiceFixture::Join(TestClient& c, const std::string& name, const std::string& password) {
    c.Send(JoinRoom{name, password});
    Settle();
}

void ServiceFixture::StartRoom(const std::string& name, std::initializer_list<TestClient*> players) {
    bool first = true;
    for (TestClient* c : players) {
        if (first) {
            Create(*c, name);
        } else {
            Join(*c, name);
        }
        first = false;
    }
    // Cleared only after the last join, since later joins also send messages to the players
    // already inside. `joined` survives the clearing.
    for (TestClient* c : players) c->Clear();
}

bool ServiceFixture::LogContains(const std::string& text) const {
    const auto lines = logSink->last_formatted();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace net::test
