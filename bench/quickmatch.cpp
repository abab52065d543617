// Time from pressing a quick-match button to the local character spawned, over real UDP
// on 127.0.0.1 (a room server in this process, on its own thread). Prints the median and
// the spread of 20 runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/util/WallClock.h"
#include "game/client/EmbeddedServer.h"
#include "game/client/GameClient.h"
#include "game/match/GameController.h"
#include "game/character/Characters.h"

using namespace game;

int main() {
    // One server serves all the runs, so its start-up is not part of any sample.
    EmbeddedServer server;
    std::string error;
    if (!server.Start("1", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto dir = std::filesystem::temp_directory_path() / "arena-bench-quickmatch";
    std::vector<double> ms;
    for (int run = 0; run < 20; ++run) {
        ClientOptions o;
        o.headless = true;
        o.realtime = true;
        o.server = "127.0.0.1:" + std::to_string(server.port());
        // Each run has its own data directory and seed, so no client starts from files an earlier
        // run saved.
        o.dataDir = (dir / std::to_string(run)).string();
        o.quickmatch = "TeamFight";
        o.seed = uint64_t(run + 1);
        // Taken before the client is constructed, so building the client counts towards the
        // result.
        const double start = engine::WallSeconds();
        GameClient client(o);
        // Stays negative if the ten seconds below run out, which the check after the loop reads as
        // a failed run.
        double spawnedAt = -1;
        double last = start;
        while (engine::WallSeconds() - start < 10) {
            double now = engine::WallSeconds();
            client.Frame(now - last, now - start);
            last = now;
            bool spawned = false;
            {
                // GameController::instance is read with this client's app in scope; the inner
                // block ends the scope before the sleep.
                engine::App::Scope scope(client.app());
                GameController* gc = GameController::instance.get();
                spawned = gc && OurCharacter(gc);
            }
            if (spawned) {
                spawnedAt = engine::WallSeconds();
                break;
            }
            // Gives the server thread time to run, and limits how finely the spawn time is
            // resolved to roughly half a millisecond plus a frame.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (spawnedAt < 0) {
            std::fprintf(stderr, "run %d: never spawned\n", run);
            return 1;
        }
        ms.push_back((spawnedAt - start) * 1000);
    }
    std::sort(ms.begin(), ms.end());
    // The list is sorted, so front and back are the extremes; with 20 runs the median is the
    // eleventh value.
    std::printf("{\"runs\": %zu, \"quickmatch_to_spawn_median_ms\": %.1f, \"min_ms\": %.1f, \"max_ms\": %.1f}\n",
                ms.size(), ms[ms.size() / 2], ms.front(), ms.back());
    // Each client is destroyed at the end of its own iteration, so none is still using these
    // directories.
    std::filesystem::remove_all(dir);
    return 0;
}
