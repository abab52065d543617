#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/client/GameClient.h"
#include "game/match/GameMode.h"
#include "net/server/RoomServer.h"
#include "net/transport/LoopbackNetwork.h"

namespace game {

// A room server and several whole game clients in one process over the loopback network,
// stepped together on its virtual clock: each step every client runs one frame, then the
// server answers what they sent. Each client has its own data folder (its own profile).
class MatchHarness {
public:
    struct Options {
        double frameSeconds = 1.0 / 30;
        net::LoopbackOptions network;
        double serverStartSeconds = 100;  // the server clock's reading at the start
    };

    MatchHarness();
    explicit MatchHarness(Options options);
    ~MatchHarness();

    // A client in the main menu, not yet connected.
    int AddClient(ClientOptions options = {});
    GameClient& client(int i) { return *clients_.at(i); }
    int clientCount() const { return int(clients_.size()); }
    bool alive(int i) const { return clients_.at(i) != nullptr; }  // false once dropped
    net::RoomServer& server() { return *server_; }
    net::LoopbackNetwork& network() { return network_; }
    double now() const { return network_.Now(); }

    void Step(int frames = 1);
    // Steps for `seconds` of virtual time in frames of `frameSeconds` (0: the usual frame).
    void Run(double seconds, double frameSeconds = 0);
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
    // Runs `action` with the client's App current.
    void As(int i, const std::function<void()>& action);
    void DropClient(int i);  // the client's process ends at once

    // Quick match of one game type as the menu's button does; steps until the client's
    // character is spawned (false if it never is).
    bool QuickMatch(int i, GameMode mode, int maxFrames = 600);
    bool Spawned(int i);

private:
    Options options_;
    net::LoopbackNetwork network_;
    std::unique_ptr<net::ServerTransport> serverTransport_;
    std::unique_ptr<net::RoomServer> server_;
    std::vector<std::unique_ptr<GameClient>> clients_;
    std::filesystem::path dataRoot_;
    double clockSeconds_ = 0;
};

}  // namespace game
