#pragma once
#include <atomic>

namespace game {
class GameClient;
struct ClientOptions;
}  // namespace game

// Runs the client until it quits, --seconds pass or `stop` is set; returns the exit code.
int RunHeadless(game::GameClient& client, const game::ClientOptions& options, const std::atomic<bool>& stop);
// The same in a window; with benchFrames > 0 it draws that many frames, prints the median
// frame time and quits.
int RunWindowed(game::GameClient& client, const game::ClientOptions& options, const std::atomic<bool>& stop,
                int benchFrames);
