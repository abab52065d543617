// The game client: windowed by default (the window comes with the desktop client), or
// --headless. Flags, script and report: README.md "Headless client".
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/core/App.h"
#include "game/client/EmbeddedServer.h"
#include "game/client/GameClient.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int main(int argc, char** argv) {
    ClientOptions o;
    CLI::App cli{"The game client"};
    cli.add_flag("--headless", o.headless, "no window, no sound");
    cli.add_option("--server", o.server, "room server HOST:PORT (default: an own server on 127.0.0.1)");
    cli.add_option("--data-dir", o.dataDir, "where the settings store lives");
    cli.add_option("--name", o.name, "set the stored player name before start");
    cli.add_option("--lang", o.lang, "device language (en, ru, ...)");
    cli.add_option("--quickmatch", o.quickmatch, "press the quick-match button of this game type");
    cli.add_option("--create", o.create, "create a room with this name");
    cli.add_option("--mode", o.mode, "game type of --create");
    cli.add_option("--map", o.map, "map of --create");
    cli.add_option("--max", o.maxPlayers, "maximum players of --create")->check(CLI::Range(1, 20));
    cli.add_option("--password", o.password, "password of --create or --join");
    cli.add_option("--join", o.join, "join the room with this name");
    cli.add_option("--seconds", o.seconds, "quit after this many seconds");
    cli.add_option("--fps", o.fps, "frame rate of the headless frame step")->check(CLI::Range(1, 1000));
    cli.add_flag("--realtime", o.realtime, "headless frames follow the wall clock");
    cli.add_option("--script", o.script, "timed input file");
    cli.add_option("--report", o.report, "write the report to FILE (or - for stdout) on quit");
    cli.add_option("--report-at", o.reportAt, "write the report at this time instead of on quit");
    cli.add_option("--screenshot", o.screenshot, "windowed: save the last frame as PNG on quit");
    cli.add_option("--seed", o.seed, "seed of the client's random numbers");
    CLI11_PARSE(cli, argc, argv);
    if (!o.create.empty() && !o.join.empty()) {
        spdlog::error("--create and --join exclude each other");
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    EmbeddedServer embedded;
    if (o.server.empty()) {
        std::string error;
        if (!embedded.Start("1", error)) {
            spdlog::error("{}", error);
            return 1;
        }
        o.server = "127.0.0.1:" + std::to_string(embedded.port());
        spdlog::info("own room server on {}", o.server);
    }
    if (!o.headless) {
        // Until the window exists, the client runs as the headless one on the wall clock.
        o.realtime = true;
    }

    GameClient client(o);
    const double start = WallSeconds();
    const double step = 1.0 / o.fps;
    double last = start;
    double virtualClock = 0;
    while (!stopRequested && !client.quitRequested()) {
        double clock, delta;
        if (o.realtime) {
            double now = WallSeconds();
            delta = now - last;
            last = now;
            clock = now - start;
        } else {
            delta = step;
            virtualClock += step;
            clock = virtualClock;
        }
        client.Frame(delta, clock);
        if (o.seconds > 0 && clock >= o.seconds) break;
        if (o.realtime) {
            double sleep = step - (WallSeconds() - last);
            if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
        } else if (!o.realtime) {
            // Headless frames run as fast as they can, but the network still needs real
            // time to answer: give it a moment between frames.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    std::string error;
    if (o.reportAt < 0 && !client.WriteReport(error)) spdlog::error("{}", error);
    int rc = client.errors().empty() ? 0 : 1;
    for (const auto& e : client.errors()) spdlog::error("{}", e);
    return rc;
}
