#pragma once
// A room of whole clients over the loopback network, for the benchmarks: one room server and
// headless clients stepped together on a virtual clock, client 0's frame timed on request.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/util/WallClock.h"
#include "game/client/GameClient.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/GameController.h"
#include "net/server/RoomServer.h"
#include "net/transport/LoopbackNetwork.h"

namespace bench {

class BenchRoom {
public:
    explicit BenchRoom(const std::string& name, double frameSeconds = 1.0 / 60) : frame_(frameSeconds) {
        network_.SetTime(100);
        serverTransport_ = network_.CreateServer();
        net::RoomServerConfig config;
        config.clock = network_.Clock();
        server_ = std::make_unique<net::RoomServer>(*serverTransport_, config);
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("arena-bench-" + name + "-" + std::to_string(rd()));
    }
    ~BenchRoom() {
        clients_.clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A headless client with a data folder of its own, seeded by its index.
    game::GameClient& Add(game::ClientOptions o) {
        const int i = int(clients_.size());
        o.headless = true;
        o.dataDir = (dir_ / std::to_string(i)).string();
        if (o.name.empty()) o.name = "Player" + std::to_string(i);
        if (o.seed == 0) o.seed = uint64_t(i + 1);
        clients_.push_back(std::make_unique<game::GameClient>(o, [this] { return network_.CreateClient(); },
                                                              network_.Clock()));
        return *clients_.back();
    }

    // Called for every client before its frame (sticks, aims).
    std::function<void(int index, game::GameClient& client, double clock)> beforeFrame;

    // One frame of every client, then the server; client 0's frame into frameUs when timed.
    void Step(bool timed = false) {
        network_.Advance(frame_);
        clock_ += frame_;
        for (int i = 0; i < int(clients_.size()); ++i) {
            if (beforeFrame) beforeFrame(i, *clients_[size_t(i)], clock_);
            const double start = timed && i == 0 ? engine::WallSeconds() : 0;
            clients_[size_t(i)]->Frame(frame_, clock_);
            if (timed && i == 0) frameUs.push_back((engine::WallSeconds() - start) * 1e6);
        }
        server_->Tick(network_.Now());
    }
    // Steps until done() or `maxFrames`; whether done() held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int f = 0; f < maxFrames && !done(); ++f) Step();
        return done();
    }

    // The characters client i has registered (its own included).
    int Characters(int i) {
        engine::App::Scope scope(clients_[size_t(i)]->app());
        game::GameController* gc = game::GameController::instance.get();
        return gc ? int(gc->OtherPlayers.size()) : 0;
    }
    // Players quick-match one after the other, as they do, until everyone sees everyone.
    bool FillByQuickMatch(int players, const std::string& mode) {
        for (int i = 0; i < players; ++i) {
            game::ClientOptions o;
            o.quickmatch = mode;
            Add(o);
            StepUntil([&] { return Characters(i) >= 1; }, 60 * 20);
        }
        const bool full = StepUntil([&] {
            for (int i = 0; i < players; ++i)
                if (Characters(i) < players) return false;
            return true;
        }, 60 * 20);
        if (!full) std::fprintf(stderr, "the room never filled: %d characters on client 0\n", Characters(0));
        return full;
    }

    game::GameClient& client(int i) { return *clients_[size_t(i)]; }
    int clientCount() const { return int(clients_.size()); }

    std::vector<double> frameUs;  // client 0's timed frames, µs
    double Percentile(double p) const {
        std::vector<double> sorted = frameUs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * p))];
    }

private:
    double frame_;
    double clock_ = 0;
    net::LoopbackNetwork network_;
    std::unique_ptr<net::ServerTransport> serverTransport_;
    std::unique_ptr<net::RoomServer> server_;
    std::filesystem::path dir_;
    std::vector<std::unique_ptr<game::GameClient>> clients_;
};

// A client's match controller; none while it has no map loaded.
inline game::GameController* ControllerOf(game::GameClient& c) {
    engine::App::Scope scope(c.app());
    return game::GameController::instance.get();
}

// Each player walks a slow circle of its own (`rate` radians a second), so the copies always
// have somewhere to go.
inline void WalkInACircle(game::GameClient& c, int index, double t, double rate = 0.5) {
    engine::App::Scope scope(c.app());
    game::GameInputController* input = game::GameInputController::instance.get();
    if (!input || !input->myJoystick) return;
    const double a = t * rate + index;
    input->myJoystick->scriptAxes = {float(std::sin(a)), float(std::cos(a))};
}

}  // namespace bench
