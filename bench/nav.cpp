// Navigation on the real maps: mesh build time per map (median of 3), the cost of a path
// query between random walkable points, and one crowd step with 40 agents chasing 20
// moving targets (each agent re-aims at its nearest target every 2 s, staggered).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "game/match/MapScenes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes its own copy to sort, so the caller's order is kept. The vector must not be empty. With an
// even count it gives the upper of the two middle values: 1400 samples give index 700.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Draws random spots in a 300 by 300 square around the origin, snaps each to the mesh with
// NearestPoint and keeps those that succeed. It gives up after 200 tries per wanted point, so on a
// sparse mesh the result can be shorter than count and callers have to check its size.
std::vector<glm::vec3> WalkablePoints(const engine::NavMesh& mesh, engine::Random& random, int count) {
    std::vector<glm::vec3> points;
    for (int tries = 0; int(points.size()) < count && tries < count * 200; ++tries) {
        const glm::vec3 p(random.Range(-150.0f, 150.0f), 0.5f, random.Range(-150.0f, 150.0f));
        glm::vec3 on;
        if (mesh.NearestPoint(p, on) == engine::NavStatus::Ok) points.push_back(on);
    }
    return points;
}

// Runs the crowd in an App of its own that shares only the mesh with the caller, so none of the
// map's objects are in this world.
void CrowdBench(const std::string& map, std::shared_ptr<engine::NavMesh> mesh) {
    engine::App app;
    engine::App::Scope scope(app);
    engine::NavWorld& nav = app.AddSystem<engine::NavWorld>(app);
    nav.SetMesh(mesh);
    std::vector<glm::vec3> spots = WalkablePoints(*mesh, app.random(), 60);
    // 40 agent starts and 20 target centres are needed; with fewer spots the map gets no crowd
    // line.
    if (spots.size() < 60) return;
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        engine::GameObject* o = app.world().Create("zombie");
        o->transform().SetPosition(spots[size_t(i)]);
        auto* agent = o->AddComponent<engine::NavMeshAgent>();
        agent->SetSpeed(3.5f);
        agents.push_back(agent);
    }
    app.Frame(0.02);  // agents join the crowd
    std::vector<glm::vec3> centres(spots.begin() + 40, spots.end());
    std::vector<double> steps;
    for (int step = 0; step < 1500; ++step) {
        const float t = float(step) * 0.02f;
        std::vector<glm::vec3> targets;
        // Each target circles its centre at radius 3 and one radian per second, so it moves at 3
        // units a second, a little slower than the agents' 3.5. The offset of i radians keeps the
        // targets out of phase.
        for (size_t i = 0; i < centres.size(); ++i)
            targets.push_back(centres[i] + glm::vec3(3 * std::cos(t + float(i)), 0, 3 * std::sin(t + float(i))));
        // The clock starts after the targets are placed, so a sample holds the nearest-target
        // search, SetDestination and the crowd step.
        const auto started = Clock::now();
        for (size_t i = 0; i < agents.size(); ++i) {
            // Agent 0 re-aims at steps 0, 100 and so on, agent 1 at 97, 197 and so on. The offsets
            // i * 3 all differ modulo 100, so no step has more than one agent re-aiming.
            if ((step + int(i) * 3) % 100 != 0) continue;  // every 2 s, spread over the steps
            const glm::vec3 at = agents[i]->transform().position();
            glm::vec3 best = targets[0];
            for (glm::vec3 p : targets)
                if (glm::distance(p, at) < glm::distance(best, at)) best = p;
            agents[i]->SetDestination(best);
        }
        nav.Step(0.02f);
        // The first 100 steps are left out: by step 99 every agent has been given its first
        // destination. 1400 samples remain.
        if (step >= 100) steps.push_back(Seconds(started) * 1e6);
    }
    std::sort(steps.begin(), steps.end());
    // The sort above makes the p90 index (1260 of 1400) and back(), the maximum, valid.
    std::printf("crowd %-12s 40 agents, 20 targets: median %.0f us/step, p90 %.0f us, max %.0f us\n", map.c_str(),
                Median(steps), steps[steps.size() * 9 / 10], steps.back());
}

}  // namespace

int main() {
    const char* maps[] = {"Warehouse", "House", "Proto01", "Lava", "Dungeons", "Farm",
                          "Town3", "MistyTown", "RuinedCity", "BR", "MilitaryBase2"};
    for (const char* map : maps) {
        // A fresh App for each map, so nothing from the previous scene gets into the geometry
        // gathered below.
        engine::App app;
        engine::App::Scope scope(app);
        game::RegisterMapScenes(app);
        if (!app.scenes().LoadSceneImmediately(map)) {
            std::printf("%s: no such scene\n", map);
            continue;
        }
        const engine::NavGeometry geometry = engine::NavGeometry::FromStaticGeometry(app.world());
        std::vector<double> builds;
        std::shared_ptr<engine::NavMesh> mesh;
        // Each build starts from the same geometry, and the mesh of the last successful one is
        // used for everything that follows.
        for (int i = 0; i < 3; ++i) {
            engine::NavBuildResult r = engine::NavMesh::Build(geometry, {});
            if (!r.mesh) {
                std::printf("%s: %s\n", map, r.error.c_str());
                break;
            }
            builds.push_back(r.buildSeconds * 1e3);
            mesh = std::move(r.mesh);
        }
        // Besides skipping a map that failed to build, this guarantees that builds is not empty
        // when Median reads it.
        if (!mesh) continue;
        const std::vector<uint8_t> bytes = mesh->ToBytes();
        auto loadStarted = Clock::now();
        std::string error;
        // Only the load is timed, as the bytes were made beforehand. The loaded mesh just tells
        // whether loading worked: a failure prints -1.0, and the queries below run on the built
        // mesh.
        auto loaded = engine::NavMesh::FromBytes(bytes, error);
        const double loadMs = Seconds(loadStarted) * 1e3;

        std::vector<glm::vec3> points = WalkablePoints(*mesh, app.random(), 400);
        int ok = 0, paths = 0;
        auto queryStarted = Clock::now();
        // Points are taken in pairs, (0,1), (2,3) and so on: 400 points make 200 pairs, and five
        // rounds make 1000 queries. The i + 1 test covers an odd or empty list.
        for (int round = 0; round < 5; ++round)
            for (size_t i = 0; i + 1 < points.size(); i += 2, ++paths) {
                engine::NavPath path;
                ok += mesh->FindPath(points[i], points[i + 1], path) == engine::NavStatus::Ok;
            }
        // Queries that find no path count in the average too; ok reports how many succeeded.
        const double perQuery = paths ? Seconds(queryStarted) * 1e6 / paths : 0;
        std::printf("%-14s %5d triangles %4d tiles %6d polygons: build %.1f ms, from cache %.2f ms (%zu KB), "
                    "path query %.1f us (%d of %d reach)\n",
                    map, geometry.triangleCount(), mesh->tileCount(), mesh->polygonCount(), Median(builds),
                    loaded ? loadMs : -1.0, bytes.size() / 1024, perQuery, ok, paths);
        if (std::string(map) == "Warehouse" || std::string(map) == "Town3" || std::string(map) == "RuinedCity")
            CrowdBench(map, mesh);
    }
}
