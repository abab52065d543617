#pragma once
#include <glm/glm.hpp>

namespace game {

// What carries a gun and speaks for it on the network: a character or a vehicle (or a test
// mount). A gun never sends anything itself; it asks its carrier.
class IShootable {
public:
    virtual ~IShootable() = default;
    virtual void StartShoot(float holdStrength) = 0;
    virtual void StopShooting() = 0;
    // "PushBulletRPC": an exact shot for every client.
    virtual void PushBulletForRPC(glm::vec3 pos, glm::vec3 rotEuler, float timeSinceGameStart) = 0;
};

// Carriers of guns that throw: "ThrowBulletRPC".
class IIShootableThrowable {
public:
    virtual ~IIShootableThrowable() = default;
    virtual void ThrowBulletForRPC(glm::vec3 pos, glm::vec3 rotEuler, float strength) = 0;
};

}  // namespace game
