/*
 * Owns the Detour crowd and takes the registered agents through it. Each step lets all agents
 * prepare, updates the crowd once, then lets them read the outcome. The crowd refers to the mesh,
 * so a mesh change runs in a fixed order: agents leave, the crowd is freed, the mesh is swapped, a
 * new crowd is made and the agents join again.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>

#include <DetourCrowd.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

NavWorld::NavWorld(App& app) : app_(app) {}

NavWorld::~NavWorld() {
    for (NavMeshAgent* agent : agents_) agent->LeaveCrowd();
    dtFreeCrowd(crowd_);
}

NavWorld* NavWorld::Get() {
    App* app = App::Current();
    return app ? app->GetSystem<NavWorld>() : nullptr;
}

void NavWorld::SetMesh(std::shared_ptr<const NavMesh> mesh) {
    for (NavMeshAgent* agent : agents_) agent->LeaveCrowd();
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    mesh_ = std::move(mesh);
    // With no mesh the agents stay registered and join when the next one is set.
    if (!mesh_) return;
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(kMaxAgents, kMaxAgentRadius, &mesh_->detour())) {
        app_.log().Error("Navigation crowd could not be set up; agents stand still");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    // Cheaper than the finest sampling and still smooth for a walking pack.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    for (NavMeshAgent* agent : agents_) agent->JoinCrowd();
}

void NavWorld::Register(NavMeshAgent& agent) {
    // Registering twice would step the agent twice per update.
    if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
    agents_.push_back(&agent);
    agent.JoinCrowd();
}

void NavWorld::Unregister(NavMeshAgent& agent) {
    auto it = std::find(agents_.begin(), agents_.end(), &agent);
    if (it == agents_.end()) return;
    agents_.erase(it);
    agent.LeaveCrowd();
}

void NavWorld::Step(float seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!crowd_ || agents_.empty() || !(seconds > 0)) return;
    for (NavMeshAgent* agent : agents_) agent->BeforeCrowdStep();
    crowd_->update(seconds, nullptr);
    // An arrival handler may disable or destroy agents: walk a copy, skip those gone.
    const std::vector<NavMeshAgent*> stepped = agents_;
    // Pointers from the copy are only compared until found in the live list, so a destroyed agent
    // is never dereferenced.
    for (NavMeshAgent* agent : stepped)
        if (std::find(agents_.begin(), agents_.end(), agent) != agents_.end()) agent->AfterCrowdStep();
}

}  // namespace engine
