#include "ClientLoops.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/core/App.h"
#include "game/client/GameClient.h"
#include "net/client/NetSession.h"
#include "engine/core/Templates.h"
#include "engine/util/WallClock.h"
#include "game/character/CharacterMotor.h"
#include "game/economy/StorageController.h"
#include "game/match/GameController.h"
#include "game/character/Characters.h"
#include "render/AudioOutput.h"
#include "render/DesktopFrontend.h"

using namespace game;

namespace {

// The bench counts frames of a match: the map loaded and our character in it.
bool InMatch(GameClient& client) {
    engine::App::Scope scope(client.app());
    GameController* gc = GameController::instance.get();
    return gc && OurCharacter(gc);
}

// The frame bench's 20-character map: 19 more figures of the selected character standing in
// a ring around ours (local copies, not networked).
void AddBenchCrowd(GameClient& client) {
    engine::App::Scope scope(client.app());
    GameController* gc = GameController::instance.get();
    const glm::vec3 centre = OurCharacter(gc)->transform().position();
    const std::string character = StorageController::SelectedPlayer();
    for (int i = 0; i < 19; ++i) {
        const float a = float(i) / 19 * 6.2831853f;
        const glm::vec3 at = centre + glm::vec3(std::sin(a), 0, std::cos(a)) * 4.0f;
        client.app().templates().Instantiate(character, at, engine::Transform::LookRotation(centre - at));
    }
}

int Finish(GameClient& client, const ClientOptions& o) {
    std::string error;
    if (o.reportAt < 0 && !client.WriteReport(error)) spdlog::error("{}", error);
    for (const auto& e : client.errors()) spdlog::error("{}", e);
    return client.errors().empty() ? 0 : 1;
}

}  // namespace

int RunHeadless(GameClient& client, const ClientOptions& o, const std::atomic<bool>& stop) {
    const double start = engine::WallSeconds();
    const double step = 1.0 / o.fps;
    double last = start;
    double virtualClock = 0;
    while (!stop && !client.quitRequested()) {
        double clock, delta;
        if (o.realtime) {
            const double now = engine::WallSeconds();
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
            client.session().WaitBetweenFrames(step - (engine::WallSeconds() - last));
        } else {
            // As fast as it can, but the network still needs real time to answer.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    return Finish(client, o);
}

int RunWindowed(GameClient& client, const ClientOptions& o, const std::atomic<bool>& stop, int benchFrames) {
    render::DesktopFrontend frontend;
    if (!frontend.Open(client.app(), "Arena", 1280, 720)) {
        spdlog::error("no window: {}", frontend.error());
        return 1;
    }
    // No device (a server without sound, a test's null driver) only leaves the game silent.
    auto& audio = client.app().AddSystem<render::AudioOutput>(client.app());
    audio.Open();
    const double start = engine::WallSeconds();
    double last = start;
    std::vector<double> frameMs;
    bool crowdAdded = false;
    while (!stop && frontend.PumpEvents()) {
        const double now = engine::WallSeconds();
        const double clock = now - start;
        client.Frame(now - last, clock);
        last = now;
        frontend.Draw();
        const double took = (engine::WallSeconds() - now) * 1000;
        if (benchFrames > 0 && InMatch(client)) {
            if (!crowdAdded) {
                AddBenchCrowd(client);
                crowdAdded = true;
                continue;  // the first frame with the crowd builds its meshes
            }
            frameMs.push_back(took);
            if (int(frameMs.size()) >= benchFrames) break;
        }
        if (client.quitRequested() || (o.seconds > 0 && clock >= o.seconds)) break;
        // Without a vsync that waits (an offscreen or software driver) hold the frame rate.
        if (benchFrames == 0) client.session().WaitBetweenFrames(1.0 / o.fps - (engine::WallSeconds() - now));
    }
    if (!o.screenshot.empty()) {
        if (frontend.SaveScreenshot(o.screenshot))
            spdlog::info("saved the last frame to {}", o.screenshot);
        else
            client.errors().push_back("screenshot: " + frontend.error());
    }
    if (!frameMs.empty()) {
        std::sort(frameMs.begin(), frameMs.end());
        std::printf("{\"frames\": %zu, \"median_frame_ms\": %.2f, \"p90_frame_ms\": %.2f}\n", frameMs.size(),
                    frameMs[frameMs.size() / 2], frameMs[frameMs.size() * 9 / 10]);
        std::fflush(stdout);
    }
    audio.Close();
    client.app().RemoveSystem(&audio);
    frontend.Close();
    return Finish(client, o);
}
