#pragma once
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class PhysicsWorld;
}
namespace game {

class IDamageReceiver;

// The flight of a projectile, apart from its object: how far it moves, when its life ends,
// when its fuse burns down, and what a shot or a missile strikes.

// Life of one flight: the counter runs with the frame time; the flight ends when it
// reaches the life (which the hit test may shorten).
class FlightLife {
public:
    void Start(float lifeSeconds) {
        life_ = lifeSeconds;
        counter_ = 0;
    }
    void SetLife(float lifeSeconds) { life_ = lifeSeconds; }
    // True when this advance ends the flight.
    bool Advance(float dt) {
        counter_ += dt;
        return counter_ >= life_;
    }
    float life() const { return life_; }
    float counter() const { return counter_; }

private:
    float life_ = 2;
    float counter_ = 0;
};

// A grenade's fuse, on the level clock. Cancelled when the grenade is returned to its pool,
// so a recycled grenade never explodes in its next life.
class Fuse {
public:
    void Arm(double now, double seconds) { due_ = now + seconds; }
    void Cancel() { due_.reset(); }
    bool armed() const { return due_.has_value(); }
    // True once, at the first check at or after the due time.
    bool Burn(double now) {
        if (!due_ || now < *due_) return false;
        due_.reset();
        return true;
    }

private:
    std::optional<double> due_;
};

namespace BulletFlight {

inline constexpr float kGunRayLength = 250;  // m a gun bullet's hit test reaches

inline glm::vec3 Advance(glm::vec3 position, glm::vec3 forward, float speed, float dt) {
    return position + forward * (speed * dt);
}

// What a gun bullet strikes, decided at the moment it is fired.
struct GunHit {
    engine::RaycastHit hit;
    IDamageReceiver* receiver = nullptr;  // on the struck collider or its parents
    bool bodyPart = false;               // the collider is tagged "BodyPart": blood, damage number
    float damageMultiplier = 1;          // of that body part
};
// The line from `origin` along `forward` (250 m), triggers included; colliders of the
// shooter's own view are passed through.
std::optional<GunHit> TraceGunShot(engine::PhysicsWorld& physics, glm::vec3 origin, glm::vec3 forward,
                                   uint32_t layers, int32_t shooterViewId);

// What a missile flying from `from` to `to` this frame touches first: solid colliders only,
// and never its own shooter (the shooter's view, or a receiver whose target is that view).
std::optional<engine::RaycastHit> SweepMissile(engine::PhysicsWorld& physics, glm::vec3 from, glm::vec3 to,
                                               uint32_t layers, int32_t shooterViewId);

}  // namespace BulletFlight

}  // namespace game
