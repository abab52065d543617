#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "net/server/RoomServer.h"
#include "net/transport/LoopbackNetwork.h"

namespace nettest {

// The id of the scene view on the test map ("Map").
inline constexpr int32_t kSceneViewId = 5;

// A room server and any number of client Apps (each with its NetSession) over the loopback
// network, all stepped together on its virtual clock: the clients run one frame each, then
// the server takes what they sent, so a request is answered one step later.
class NetHarness {
public:
    struct Options {
        double frameSeconds = 1.0 / 60;
        net::LoopbackOptions network;
        net::RoomServerConfig server;
    };

    NetHarness();
    explicit NetHarness(Options options);
    ~NetHarness();

    // A client App named "c<index>" with the test templates registered; not yet connected.
    // `configure` may change the session's settings first.
    int AddClient(const std::function<void(net::NetSessionConfig&)>& configure = {});
    // AddClient, Connect, and step until the server welcomed it.
    int AddConnectedClient(const std::function<void(net::NetSessionConfig&)>& configure = {});

    engine::App& app(int client) { return *clients_.at(client).app; }
    net::NetSession& session(int client) { return *clients_.at(client).session; }
    int clientCount() const { return static_cast<int>(clients_.size()); }
    net::RoomServer& server() { return *server_; }
    net::LoopbackNetwork& network() { return network_; }
    double frameSeconds() const { return options_.frameSeconds; }

    void Step(int frames = 1);
    // Steps until `done` holds; false when it still does not after `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 300);

    // Room helpers that step until the server answered.
    bool CreateRoom(int client, const std::string& name, uint8_t maxPlayers = 8,
                    const std::string& password = "", net::Table props = {});
    bool JoinRoom(int client, const std::string& name, const std::string& password = "");
    bool LeaveRoom(int client);
    // Runs `action` with the client's App current (game code reaches its session that way).
    void As(int client, const std::function<void()>& action);

    // Connected clients 0..players-1 in one room that client 0 created; steps until every
    // member sees all the others.
    void SetUpRoom(int players, const std::string& name = "room");

    // The component T on the object of a view as one client sees it, or null.
    template <class T>
    T* Find(int client, int32_t viewId) {
        net::NetworkView* view = session(client).FindView(viewId);
        return view ? view->template GetComponent<T>() : nullptr;
    }

    // Removes a client's App at once; its session says goodbye on the way out.
    void DropClient(int client);

private:
    struct Client {
        std::unique_ptr<engine::App> app;
        net::NetSession* session = nullptr;
    };
    Options options_;
    net::LoopbackNetwork network_;
    std::unique_ptr<net::ServerTransport> serverTransport_;
    std::unique_ptr<net::RoomServer> server_;
    std::vector<Client> clients_;
};

}  // namespace nettest
