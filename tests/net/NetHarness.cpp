/*
 * Builds the server and its clients on one loopback network and drives them by hand, so a test
 * decides when time passes. Each step advances the virtual clock, runs one frame of every live
 * client App and then ticks the server. The room helpers send a request and keep stepping until
 * the client's state shows the outcome, within a frame limit. Clients are addressed by their
 * index, which stays the same for the life of the harness.
 */
#include "NetHarness.h"

#include <fmt/format.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "Probe.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "net/client/NetworkView.h"

namespace nettest {

namespace {

// Runs once for each client App, because templates and scenes are registered per App.
void RegisterTestContent(engine::App& app) {
    // The view is added before the Probe, since Probe::Awake looks it up and uses it without a
    // null check.
    auto probe = [](engine::GameObject& object) {
        auto* view = object.AddComponent<net::NetworkView>();
        view->Observe(object.AddComponent<Probe>());
    };
    app.templates().Register("Probe", probe);
    // Builds the same object as "Probe"; only the registered name differs.
    app.templates().Register("Forbidden", probe);
    // Two views on one object: the root's, then a child's (a turret on a vehicle).
    app.templates().Register("Vehicle", [probe](engine::GameObject& object) {
        probe(object);
        engine::GameObject* turret = object.world().Create("Turret", &object);
        probe(*turret);
    });
    // A map with one scene view, as a match controller has: id 5, known without a spawn.
    app.scenes().Register("Map", [](engine::App& a) {
        a.world().Create("Ground");
        engine::GameObject* controller = a.world().Create("Controller");
        auto* view = controller->AddComponent<net::NetworkView>(kSceneViewId);
        view->Observe(controller->AddComponent<Probe>());
    });
}

}  // namespace

NetHarness::NetHarness() : NetHarness(Options{}) {}

// The network is built from options_ and not from the parameter, which has been moved from by
// then. This relies on options_ being declared before network_.
NetHarness::NetHarness(Options options) : options_(std::move(options)), network_(options_.network) {
    serverTransport_ = network_.CreateServer();
    // Set before the server is created from these options, so the server and the clients share one
    // virtual time.
    options_.server.clock = network_.Clock();
    auto quiet = std::make_shared<spdlog::logger>("server", std::make_shared<spdlog::sinks::null_sink_mt>());
    server_ = std::make_unique<net::RoomServer>(*serverTransport_, options_.server, quiet);
}

NetHarness::~NetHarness() {
    // The clients go while the server and the network still exist, since their sessions say
    // goodbye on the way out. The server then goes before the transport it was given by reference.
    clients_.clear();
    server_.reset();
}

int NetHarness::AddClient(const std::function<void(net::NetSessionConfig&)>& configure) {
    const int index = clientCount();
    engine::App::Config appConfig;
    appConfig.name = fmt::format("c{}", index);
    Client client;
    client.app = std::make_unique<engine::App>(appConfig);
    RegisterTestContent(*client.app);

    net::NetSessionConfig config;
    config.session.nickName = appConfig.name;
    config.session.clock = network_.Clock();
    config.session.transportFactory = [this] { return network_.CreateClient(); };
    // Runs after the defaults are set, so a test can replace the nickname, the clock or the
    // transport factory.
    if (configure) configure(config);
    // The App owns the session. The plain pointer stays valid when Client is moved into the
    // vector, because only the unique_ptr moves and not the App.
    client.session = &client.app->AddSystem<net::NetSession>(*client.app, config);
    clients_.push_back(std::move(client));
    return index;
}

int NetHarness::AddConnectedClient(const std::function<void(net::NetSessionConfig&)>& configure) {
    const int index = AddClient(configure);
    session(index).Connect();
    StepUntil([&] { return session(index).client().connected(); });
    return index;
}

void NetHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        network_.Advance(options_.frameSeconds);
        for (Client& c : clients_)
            if (c.app) c.app->Frame(options_.frameSeconds);
        server_->Tick(network_.Now());
    }
}

// The condition is tested before each step, so one that already holds costs no frame, and once
// more after the last step. At the default frame time, 300 frames are 5 virtual seconds.
bool NetHarness::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

bool NetHarness::CreateRoom(int client, const std::string& name, uint8_t maxPlayers,
                            const std::string& password, net::Table props) {
    net::CreateRoom request;
    request.name = name;
    request.maxPlayers = maxPlayers;
    request.password = password;
    request.props = std::move(props);
    // Every property is also named as a lobby key, so tests can read it from the room list. The
    // loop goes over request.props because props has just been moved from.
    for (const auto& [key, value] : request.props) request.lobbyKeys.push_back(key);
    session(client).client().CreateRoom(request);
    // joining() also ends on a refusal, so inRoom() decides whether the call succeeded.
    return StepUntil([&] { return !session(client).client().joining(); }) && session(client).inRoom();
}

bool NetHarness::JoinRoom(int client, const std::string& name, const std::string& password) {
    session(client).client().JoinRoom(name, password);
    return StepUntil([&] { return !session(client).client().joining(); }) && session(client).inRoom();
}

bool NetHarness::LeaveRoom(int client) {
    session(client).client().LeaveRoom();
    return StepUntil([&] { return !session(client).inRoom(); });
}

// Expects a harness without clients, since it addresses them as 0 to players-1. They enter one
// after another, so client i becomes actor i+1.
void NetHarness::SetUpRoom(int players, const std::string& name) {
    for (int i = 0; i < players; ++i) AddConnectedClient();
    CreateRoom(0, name, 16);
    for (int i = 1; i < players; ++i) JoinRoom(i, name);
    // JoinRoom waits only for the joiner itself; the members already inside hear of the arrival on
    // their own, so each client's count is checked.
    StepUntil([&] {
        for (int i = 0; i < players; ++i)
            if (session(i).room().playerCount() != static_cast<size_t>(players)) return false;
        return true;
    });
}

void NetHarness::As(int client, const std::function<void()>& action) {
    engine::App::Scope scope(app(client));
    action();
}

// The slot stays in place so that the other indexes keep their meaning. app() and session() must
// not be called for this client afterwards, as both would dereference null.
void NetHarness::DropClient(int client) {
    clients_.at(client).app.reset();
    clients_.at(client).session = nullptr;
}

}  // namespace nettest
