/*
 * Keeps a game object and its agent in Detour's crowd in step. The wishes (destination, stopped,
 * arrived, speed) live in the component, while the crowd agent can be removed and recreated at
 * will; JoinCrowd hands the wishes over again. BeforeCrowdStep has to run ahead of the crowd's
 * update to notice teleports, and AfterCrowdStep behind it to copy the position back and detect
 * arrival. A crowdIndex_ below 0 means there is no crowd agent, and methods that need one then do
 * nothing or return a neutral value.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

constexpr float kWarpDistance = 0.5f;  // a transform moved further than this was teleported

// Looked up on each use instead of stored, so a missing world or crowd shows up as null.
dtCrowd* CrowdOf() {
    NavWorld* nav = NavWorld::Get();
    return nav ? nav->crowd() : nullptr;
}

float Horizontal(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void NavMeshAgent::SetSpeed(float metresPerSecond) {
    // Negative speeds become 0, and so does NaN, because std::max keeps its first argument when
    // the comparison is false.
    speed_ = std::max(0.0f, metresPerSecond);
    PushParameters();
}

void NavMeshAgent::OnEnable() {
    if (NavWorld* nav = NavWorld::Get()) nav->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavWorld* nav = NavWorld::Get()) nav->Unregister(*this);
}

void NavMeshAgent::JoinCrowd() {
    dtCrowd* crowd = CrowdOf();
    // Joining twice would leave the first crowd agent behind with nothing to remove it.
    if (!crowd || crowdIndex_ >= 0) return;
    dtCrowdAgentParams p{};
    p.radius = std::min(radius, NavWorld::kMaxAgentRadius);
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed_;
    // Both ranges grow with the capped radius: 0.4 m gives 4.8 m for neighbours and 12 m for path
    // shortcuts.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const glm::vec3 at = transform().position();
    crowdIndex_ = crowd->addAgent(&at.x, &p);
    if (crowdIndex_ < 0) {
        status_ = NavStatus::Failed;  // the crowd is full
        return;
    }
    const dtCrowdAgent* a = crowd->getAgent(crowdIndex_);
    // The crowd may snap the agent onto the mesh, so its own position, not the transform's, is the
    // reference BeforeCrowdStep measures from.
    lastWritten_ = {a->npos[0], a->npos[1], a->npos[2]};
    if (a->state == DT_CROWDAGENT_STATE_INVALID) status_ = NavStatus::StartOffMesh;
    // A new crowd agent knows no target, so a trip in progress is requested again after a rejoin.
    if (hasDestination_ && !stopped_ && !arrived_) RequestTarget();
}

void NavMeshAgent::LeaveCrowd() {
    if (crowdIndex_ < 0) return;
    if (dtCrowd* crowd = CrowdOf()) crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
}

void NavMeshAgent::PushParameters() {
    dtCrowd* crowd = CrowdOf();
    if (!crowd || crowdIndex_ < 0) return;
    // Starts from the agent's current parameters, so radius, flags and ranges keep their values.
    dtCrowdAgentParams p = crowd->getAgent(crowdIndex_)->params;
    p.maxSpeed = speed_;
    p.maxAcceleration = acceleration;
    crowd->updateAgentParameters(crowdIndex_, &p);
}

bool NavMeshAgent::RequestTarget() {
    dtCrowd* crowd = CrowdOf();
    NavWorld* nav = NavWorld::Get();
    if (!crowd || crowdIndex_ < 0 || !nav || !nav->mesh()) {
        status_ = NavStatus::NoMesh;
        return false;
    }
    if (!std::isfinite(destination_.x) || !std::isfinite(destination_.y) || !std::isfinite(destination_.z)) {
        status_ = NavStatus::InvalidInput;
        return false;
    }
    unsigned int ref = 0;
    glm::vec3 nearest;
    // Uses the crowd's own query object but the mesh's search box, so a goal counts as on the mesh
    // by the same measure as in FindPath.
    if (!NavMesh::NearestOnMesh(*crowd->getNavMeshQuery(), destination_, nav->mesh()->searchExtents, ref,
                                nearest)) {
        status_ = NavStatus::GoalOffMesh;
        return false;
    }
    if (!crowd->requestMoveTarget(crowdIndex_, ref, &nearest.x)) {
        status_ = NavStatus::StartOffMesh;
        return false;
    }
    // Ok only means the request was accepted. The path is worked out during later crowd updates,
    // and AfterCrowdStep revises the status.
    status_ = NavStatus::Ok;
    return true;
}

bool NavMeshAgent::SetDestination(glm::vec3 point) {
    destination_ = point;
    hasDestination_ = true;
    arrived_ = false;
    // While stopped the point is only remembered, and Resume requests it.
    if (stopped_) return CrowdOf() != nullptr;
    return RequestTarget();
}

void NavMeshAgent::Stop() {
    stopped_ = true;
    dtCrowd* crowd = CrowdOf();
    if (!crowd || crowdIndex_ < 0) return;
    // Clears the crowd's target but not destination_, so Resume can take up the trip again.
    crowd->resetMoveTarget(crowdIndex_);
    // Standing means standing: no gliding out of the last velocity.
    dtCrowdAgent* a = crowd->getEditableAgent(crowdIndex_);
    a->vel[0] = a->vel[1] = a->vel[2] = 0;
}

void NavMeshAgent::Resume() {
    if (!stopped_) return;
    stopped_ = false;
    if (hasDestination_ && !arrived_) RequestTarget();
}

bool NavMeshAgent::Warp(glm::vec3 point) {
    transform().SetPosition(point);
    dtCrowd* crowd = CrowdOf();
    if (!crowd) return false;
    // Leaving and rejoining places the agent afresh at the new position, and JoinCrowd renews the
    // request for an unfinished trip.
    LeaveCrowd();
    JoinCrowd();
    if (crowdIndex_ < 0) return false;
    // Moves the object to the spot on the mesh the crowd chose, which may differ slightly from
    // point.
    if (updatePosition) transform().SetPosition(lastWritten_);
    return isOnNavMesh();
}

bool NavMeshAgent::isOnNavMesh() const {
    dtCrowd* crowd = CrowdOf();
    return crowd && crowdIndex_ >= 0 && crowd->getAgent(crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

glm::vec3 NavMeshAgent::velocity() const {
    dtCrowd* crowd = CrowdOf();
    if (!crowd || crowdIndex_ < 0) return glm::vec3(0);
    const float* v = crowd->getAgent(crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

float NavMeshAgent::remainingDistance() const {
    dtCrowd* crowd = CrowdOf();
    if (!crowd || crowdIndex_ < 0 || !hasDestination_ || arrived_) return 0;
    const dtCrowdAgent* a = crowd->getAgent(crowdIndex_);
    glm::vec3 from{a->npos[0], a->npos[1], a->npos[2]};
    float total = 0;
    // The crowd keeps just the next few corners, so on a long route this is the length up to the
    // last known corner, not to the goal.
    for (int i = 0; i < a->ncorners; ++i) {
        const glm::vec3 c{a->cornerVerts[i * 3], a->cornerVerts[i * 3 + 1], a->cornerVerts[i * 3 + 2]};
        total += glm::distance(from, c);
        from = c;
    }
    return total;
}

void NavMeshAgent::BeforeCrowdStep() {
    dtCrowd* crowd = CrowdOf();
    if (!crowd || crowdIndex_ < 0 || !updatePosition) return;
    const glm::vec3 now = transform().position();
    // A nudge of 0.3 m is ignored and overwritten after the step; a jump of 2 m makes the agent
    // rejoin where the object now stands.
    if (glm::distance(now, lastWritten_) > kWarpDistance) {
        // Someone put the object elsewhere (a respawn, a teleport): follow it.
        LeaveCrowd();
        JoinCrowd();
    }
}

void NavMeshAgent::AfterCrowdStep() {
    dtCrowd* crowd = CrowdOf();
    if (!crowd || crowdIndex_ < 0) return;
    const dtCrowdAgent* a = crowd->getAgent(crowdIndex_);
    const glm::vec3 pos{a->npos[0], a->npos[1], a->npos[2]};
    // With updatePosition off the transform belongs to the caller, and an agent that is off the
    // mesh has no position worth copying.
    if (updatePosition && a->state != DT_CROWDAGENT_STATE_INVALID) {
        transform().SetPosition(pos);
        lastWritten_ = pos;
    }
    if (!hasDestination_ || stopped_ || arrived_) return;
    if (a->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        status_ = NavStatus::Failed;
        return;
    }
    // Until the crowd has a finished path, a->partial and the corners say nothing about this
    // target.
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    status_ = a->partial ? NavStatus::Unreachable : NavStatus::Ok;
    const glm::vec3 target{a->targetPos[0], a->targetPos[1], a->targetPos[2]};
    // Height is tested apart from the horizontal distance: with a height of 1.8, standing 3 m
    // directly below the target is not arrival.
    if (a->partial || Horizontal(pos, target) > stoppingDistance || std::abs(pos.y - target.y) > height)
        return;
    arrived_ = true;
    crowd->resetMoveTarget(crowdIndex_);
    // Comes last, with arrived_ already set, so a handler that calls SetDestination starts a new
    // trip that nothing here overwrites.
    Arrived.Invoke();
}

}  // namespace engine
