// The game client. Until the window and the menus exist it runs the menu scene headless
// on the real clock; --seconds ends it, as does Ctrl-C.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"The game client"};
    bool headless = false;
    double seconds = 0;
    int fps = 60;
    std::string dataDir;
    uint64_t seed = 0;
    cli.add_flag("--headless", headless, "no window, no sound");
    cli.add_option("--seconds", seconds, "quit after this many seconds (0: run until stopped)");
    cli.add_option("--fps", fps, "frame rate")->check(CLI::Range(1, 1000));
    cli.add_option("--data-dir", dataDir, "where the settings store lives");
    cli.add_option("--seed", seed, "seed of the client's random numbers");
    CLI11_PARSE(cli, argc, argv);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    engine::App app({.name = "game", .seed = seed ? seed : uint64_t(WallSeconds() * 1000), .dataDir = dataDir});
    app.SetRealClock(&WallSeconds);
    app.scenes().Register("MainMenu", [](engine::App&) {});
    app.scenes().LoadScene("MainMenu");
    spdlog::info("game started (scene {}, {} fps{})", app.scenes().activeScene(), fps,
                 headless ? ", headless" : "; the window comes with the desktop client");

    const double frame = 1.0 / fps;
    const double start = WallSeconds();
    double last = start;
    while (!stopRequested && !app.quitRequested()) {
        double now = WallSeconds();
        app.Frame(now - last);
        last = now;
        if (seconds > 0 && now - start >= seconds) break;
        double sleep = frame - (WallSeconds() - now);
        if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
    spdlog::info("game stopped after {} frames", app.time().frameCount);
    return 0;
}
