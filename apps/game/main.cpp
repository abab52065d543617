// The game client: windowed by default (the window comes with the desktop client), or
// --headless. Flags, script and report: README.md "Headless client".
#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/App.h"
#include "engine/store/SettingsStore.h"
#include "engine/util/ContentPath.h"
#include "game/client/EmbeddedServer.h"
#include "ClientLoops.h"
#include "game/client/GameClient.h"

using namespace game;

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested = true; }
}  // namespace

int main(int argc, char** argv) {
    // Log lines go to stderr: stdout carries the report (--report -) and figures.
    spdlog::set_default_logger(spdlog::stderr_color_mt("game"));
    ClientOptions o;
    CLI::App cli{"The game client"};
    cli.add_flag("--headless", o.headless, "no window, no sound");
    cli.add_option("--server", o.server, "room server HOST:PORT (default: an own server on 127.0.0.1)");
    cli.add_option("--data-dir", o.dataDir, "where the settings store lives");
    cli.add_option("--services", o.services,
                   "web services base address (https://HOST or http://127.0.0.1:PORT; default: the stored one, "
                   "else the own server's)");
    cli.add_option("--name", o.name, "set the stored player name before start");
    cli.add_option("--lang", o.lang, "device language (en, ru, ...)");
    cli.add_option("--quickmatch", o.quickmatch, "press the quick-match button of this game type");
    cli.add_option("--create", o.create, "create a room with this name");
    cli.add_option("--mode", o.mode, "game type of --create");
    cli.add_option("--map", o.map, "map of --create");
    cli.add_option("--max", o.maxPlayers, "maximum players of --create")->check(CLI::Range(1, 20));
    cli.add_option("--password", o.password, "password of --create or --join");
    cli.add_option("--join", o.join, "join the room with this name");
    cli.add_option("--bots", o.bots, "computer players to fill a room this client masters")->check(CLI::Range(0, 19));
    cli.add_option("--seconds", o.seconds, "quit after this many seconds");
    cli.add_option("--fps", o.fps, "frame rate of the headless frame step")->check(CLI::Range(1, 1000));
    cli.add_flag("--realtime", o.realtime, "headless frames follow the wall clock");
    cli.add_option("--script", o.script, "timed input file");
    cli.add_option("--report", o.report, "write the report to FILE (or - for stdout) on quit");
    cli.add_option("--report-at", o.reportAt, "write the report at this time instead of on quit");
    cli.add_option("--screenshot", o.screenshot, "windowed: save the last frame as PNG on quit");
    cli.add_option("--seed", o.seed, "seed of the client's random numbers");
    int benchFrames = 0;
    cli.add_option("--bench-frames", benchFrames, "windowed: draw N frames, print the median frame time, quit");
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
        // Its web services too, with the shipped configuration document; the scores stay
        // with the player's settings.
        const std::string dataDir = o.dataDir.empty() ? engine::SettingsStore::DefaultDataDir() : o.dataDir;
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (embedded.StartServices(engine::ContentDir() + "/services/config.json", dataDir + "/services.db", error)) {
            o.embeddedServices = embedded.servicesUrl();
            spdlog::info("own web services on {}", o.embeddedServices);
        } else {
            spdlog::warn("own web services not started: {}", error);
        }
    }
    // No display: say so, then play a short demo offscreen and keep its last frame.
    const bool demo = !o.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
                      !std::getenv("SDL_VIDEODRIVER");
    if (demo) {
        std::printf("No display found: playing a short demo offscreen (quick match, a walk); "
                    "the last frame goes to demo.png.\n");
        std::fflush(stdout);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (o.quickmatch.empty() && o.create.empty() && o.join.empty()) o.quickmatch = "TeamFight";
        if (o.seconds <= 0) o.seconds = 8;
        if (o.screenshot.empty()) o.screenshot = "demo.png";
    }
    if (!o.headless) o.realtime = true;  // the window follows the wall clock

    GameClient client(o);
    if (demo && o.script.empty()) {
        // Walk forward, turn, walk on: whatever of it this build's character understands.
        std::string script;
        if (client.script().Knows("stick")) script += "2 stick 0 1\n4.5 stick 0.6 0.4\n6.5 stick 0 0\n";
        if (client.script().Knows("look")) script += "4 look 240 0\n";
        client.LoadScriptText(script);
    }
    return o.headless ? RunHeadless(client, o, stopRequested) : RunWindowed(client, o, stopRequested, benchFrames);
}
