// One client's frame in a full room: 20 players in a solo battle royale room over the
// loopback network, each walking about with its stick. Times client 0's whole frame (its
// network pump, physics steps, its own character's movement, the 19 copies placed from
// their streams, the stream write) on one core, and prints the median and the 90th
// percentile in microseconds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/App.h"
#include "engine/util/WallClock.h"
#include "game/character/CharacterMotor.h"
#include "game/client/GameClient.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/GameController.h"
#include "game/character/Characters.h"
#include "net/server/RoomServer.h"
#include "net/transport/LoopbackNetwork.h"

using namespace game;

namespace {

constexpr int kPlayers = 20;
constexpr double kFrame = 1.0 / 60;

GameController* Controller(GameClient& c) {
    engine::App::Scope scope(c.app());
    return GameController::instance.get();
}

// Each player walks a slow circle of its own, so the copies always have somewhere to go.
void Walk(GameClient& c, int index, double t) {
    engine::App::Scope scope(c.app());
    GameInputController* input = GameInputController::instance.get();
    if (!input || !input->myJoystick) return;
    const double a = t * 0.5 + index;
    input->myJoystick->scriptAxes = {float(std::sin(a)), float(std::cos(a))};
}

}  // namespace

int main() {
    net::LoopbackNetwork network;
    network.SetTime(100);
    auto serverTransport = network.CreateServer();
    net::RoomServerConfig config;
    config.clock = network.Clock();
    net::RoomServer server(*serverTransport, config);

    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("arena-bench-characters-" + std::to_string(rd()));
    std::vector<std::unique_ptr<GameClient>> clients;
    auto add = [&](int i) {
        ClientOptions o;
        o.headless = true;
        o.dataDir = (dir / std::to_string(i)).string();
        o.name = "Player" + std::to_string(i);
        o.quickmatch = "BattleRoyalePvP";
        o.seed = uint64_t(i + 1);
        clients.push_back(std::make_unique<GameClient>(o, [&network] { return network.CreateClient(); },
                                                       network.Clock()));
    };

    double clock = 0;
    std::vector<double> frameUs;
    auto step = [&](bool measure) {
        network.Advance(kFrame);
        clock += kFrame;
        for (int i = 0; i < int(clients.size()); ++i) {
            Walk(*clients[i], i, clock);
            const double start = measure && i == 0 ? engine::WallSeconds() : 0;
            clients[i]->Frame(kFrame, clock);
            if (measure && i == 0) frameUs.push_back((engine::WallSeconds() - start) * 1e6);
        }
        server.Tick(network.Now());
    };

    // Players join one after the other, as they do, until everyone sees everyone.
    auto spawned = [&](GameClient& c) {
        GameController* gc = Controller(c);
        return gc && OurCharacter(gc);
    };
    auto everyoneSeen = [&] {
        for (auto& c : clients) {
            GameController* gc = Controller(*c);
            if (!gc || int(gc->OtherPlayers.size()) < kPlayers) return false;
        }
        return true;
    };
    for (int i = 0; i < kPlayers; ++i) {
        add(i);
        for (int f = 0; f < 60 * 20 && !spawned(*clients.back()); ++f) step(false);
    }
    for (int f = 0; f < 60 * 20 && !everyoneSeen(); ++f) step(false);
    if (!everyoneSeen()) {
        std::fprintf(stderr, "the room never filled: %zu characters on client 0\n",
                     Controller(*clients[0]) ? Controller(*clients[0])->OtherPlayers.size() : size_t(0));
        return 1;
    }
    for (int f = 0; f < 120; ++f) step(false);  // streams flowing, copies buffered
    for (int f = 0; f < 1200; ++f) step(true);

    int interpolating = 0;
    if (GameController* gc = Controller(*clients[0]))
        for (CharacterMotor* c : RoomCharacters(gc)) interpolating += !c->isMine() && c->sync().BufferedPositions.size() >= 2;

    std::sort(frameUs.begin(), frameUs.end());
    std::printf("{\"characters\": %d, \"copies_interpolating\": %d, \"frames\": %zu, "
                "\"median_us\": %.1f, \"p90_us\": %.1f}\n",
                kPlayers, interpolating, frameUs.size(), frameUs[frameUs.size() / 2],
                frameUs[frameUs.size() * 9 / 10]);
    clients.clear();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
