#pragma once
#include <atomic>

class GameClient;
struct ClientOptions;

// Runs the client until it quits, --seconds pass or `stop` is set; returns the exit code.
int RunHeadless(GameClient& client, const ClientOptions& options, const std::atomic<bool>& stop);
// The same in a window; with benchFrames > 0 it draws that many frames, prints the median
// frame time and quits.
int RunWindowed(GameClient& client, const ClientOptions& options, const std::atomic<bool>& stop, int benchFrames);
