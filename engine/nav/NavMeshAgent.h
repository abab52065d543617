#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/nav/NavStatus.h"

namespace engine {

class NavWorld;

// Walks its object over the navigation mesh to a destination, steered with the other
// agents by the App's NavWorld. The transform's position is the agent's feet; moving the
// transform by more than a step from where the agent put it warps the agent there.
class NavMeshAgent : public Component {
public:
    float radius = 0.4f;            // metres, for steering round other agents
    float height = 1.8f;
    float acceleration = 20;        // m/s²
    float stoppingDistance = 0.3f;  // arrived within this horizontal distance
    bool updatePosition = true;     // false: the agent plans and steers, the owner moves

    float speed() const { return speed_; }
    void SetSpeed(float metresPerSecond);

    // False when there is no mesh or nothing walkable near the point (pathStatus tells).
    bool SetDestination(glm::vec3 point);
    void Stop();    // stand still, keeping the destination
    void Resume();  // go on to it
    bool isStopped() const { return stopped_; }
    bool Warp(glm::vec3 point);  // false when the point is off the mesh

    bool hasDestination() const { return hasDestination_; }
    glm::vec3 destination() const { return destination_; }
    bool arrived() const { return arrived_; }
    // Ok while a full path is followed or after arriving; Unreachable when the path ends
    // short of the destination (the agent goes as near as it can); the failures as queried.
    NavStatus pathStatus() const { return status_; }
    bool isOnNavMesh() const;
    glm::vec3 velocity() const;
    float remainingDistance() const;  // along the next corners of the path, metres

    Event<> Arrived;

    void OnEnable() override;
    void OnDisable() override;

    // For NavWorld.
    void JoinCrowd();
    void LeaveCrowd();
    void BeforeCrowdStep();
    void AfterCrowdStep();

private:
    bool RequestTarget();
    void PushParameters();

    int crowdIndex_ = -1;
    float speed_ = 3.5f;
    glm::vec3 destination_{0};
    glm::vec3 lastWritten_{0};
    bool hasDestination_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    NavStatus status_ = NavStatus::NoMesh;
};

}  // namespace engine
