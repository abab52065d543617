/*
 * Runs a room server and its clients in lockstep on one virtual clock, so a test decides exactly
 * how much time passes. Stepping advances the network time, then runs a frame of each live client,
 * then ticks the server. The waiting helpers are built on that step, and code that needs a
 * client's own instances goes through As, which makes that client's App current first.
 */
#include "tests/support/MatchHarness.h"

#include <random>

#include "engine/core/App.h"
#include "game/match/GameController.h"
#include "game/match/MultiplayerController.h"
#include "game/character/Characters.h"
#include "net/client/NetSession.h"

namespace game {

MatchHarness::MatchHarness() : MatchHarness(Options{}) {}

MatchHarness::MatchHarness(Options options) : options_(options), network_(options.network) {
    // Set before the server exists, so it never reads an earlier time.
    network_.SetTime(options_.serverStartSeconds);
    serverTransport_ = network_.CreateServer();
    net::RoomServerConfig config;
    config.clock = network_.Clock();
    server_ = std::make_unique<net::RoomServer>(*serverTransport_, config);
    std::random_device rd;
    dataRoot_ = std::filesystem::temp_directory_path() / ("match-harness-" + std::to_string(rd()));
    std::filesystem::create_directories(dataRoot_);
}

MatchHarness::~MatchHarness() {
    // Clients go first: their transport factories point into network_, and their data folders are
    // deleted below.
    clients_.clear();
    server_.reset();
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(dataRoot_, ec);
}

int MatchHarness::AddClient(ClientOptions options) {
    const int index = int(clients_.size());
    // Only unset options are filled in: client 0 gets folder c0, seed 1 and name Player0. A seed
    // of 0 counts as unset.
    if (options.dataDir.empty()) options.dataDir = (dataRoot_ / ("c" + std::to_string(index))).string();
    if (options.seed == 0) options.seed = uint64_t(index + 1);
    if (options.name.empty()) options.name = "Player" + std::to_string(index);
    options.headless = true;
    net::LoopbackNetwork* network = &network_;
    clients_.push_back(std::make_unique<GameClient>(
        options, [network] { return network->CreateClient(); }, network_.Clock()));
    return index;
}

void MatchHarness::Step(int frames) {
    for (int f = 0; f < frames; ++f) {
        network_.Advance(options_.frameSeconds);
        clockSeconds_ += options_.frameSeconds;
        // A dropped client leaves a null slot, which is skipped here.
        for (auto& c : clients_)
            if (c) c->Frame(options_.frameSeconds, clockSeconds_);
        server_->Tick(network_.Now());
    }
}

void MatchHarness::Run(double seconds, double frameSeconds) {
    const double step = frameSeconds > 0 ? frameSeconds : options_.frameSeconds;
    // The small slack absorbs rounding: ten steps of 0.1 add up to just under 1, and without it
    // Run(1, 0.1) would take an eleventh.
    for (double t = 0; t < seconds - 1e-9; t += step) {
        network_.Advance(step);
        clockSeconds_ += step;
        for (auto& c : clients_)
            if (c) c->Frame(step, clockSeconds_);
        server_->Tick(network_.Now());
    }
}

bool MatchHarness::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    // Checks once more, so a condition met by the last step still counts.
    return done();
}

// Client i must still be alive, since its App is used here.
void MatchHarness::As(int i, const std::function<void()>& action) {
    engine::App::Scope scope(client(i).app());
    action();
}

// Empties the slot but keeps it, so the other clients' indices stay valid.
void MatchHarness::DropClient(int i) { clients_.at(i).reset(); }

bool MatchHarness::Spawned(int i) {
    bool spawned = false;
    As(i, [&] {
        GameController* gc = GameController::instance.get();
        spawned = gc && OurCharacter(gc);
    });
    return spawned;
}

bool MatchHarness::QuickMatch(int i, GameMode mode, int maxFrames) {
    uint64_t sub = 0;
    As(i, [&] {
        MultiplayerController* mc = MultiplayerController::instance.get();
        // Subscribed before connecting, so that a join is caught however early it is reported.
        sub = MultiplayerController::JoinedToLobby->Subscribe([mc, mode] { mc->QuickMatch(mode); });
        mc->ConnectToNetwork();
    });
    bool ok = StepUntil([&] { return Spawned(i); }, maxFrames);
    // Removed on timeout as well, or a later lobby join would start another quick match.
    As(i, [&] { MultiplayerController::JoinedToLobby->Unsubscribe(sub); });
    return ok;
}

}  // namespace game
