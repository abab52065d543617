#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/character/IDestroyable.h"

namespace engine {
class Collider;
}
namespace net {
class NetworkView;
}

namespace game {

// A barrel (or the like) that blows up when shot enough. Each client counts only the hits its
// own weapons decide; the client whose hit empties it sends "Explode" to everyone and hurts
// what stands near, credited to the shooter, so a chain of barrels credits the one who
// started it. It explodes once; the client that controls it removes it 2 s later.
class ExplodableObject : public engine::Component, public IDestroyable {
public:
    static constexpr float kRemoveAfterSeconds = 2;
    float hp = 40;
    float damageRadius = 6;
    float damage = 70;  // at the centre, less towards the edge

    void Awake() override;
    void ApplyDamage(float val, int32_t fromWhom) override;
    void ApplyHeal(float val) override { hp += val; }
    void Explode();  // "Explode", on every client
    bool exploded() const { return exploded_; }

private:
    net::NetworkView* view_ = nullptr;  // on the same object
    bool exploded_ = false;
    int32_t detonatedBy_ = -1;  // here: the shooter whose hit emptied it; −1 elsewhere
};

// A mine on the ground: whatever carries a damage receiver and steps on it sets it off.
// Every client that sees the step shows the blast; the client that controls the mine hurts
// everything within the radius, credited to the player who placed it (the placer is hurt
// too), and removes it.
class GroundMine : public engine::Component {
public:
    float damageRadius = 5;
    float damage = 40;
    int32_t parentViewId = -1;  // the placer's character, −1 for a map's own mine

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Explode();
    bool exploded() const { return exploded_; }

private:
    net::NetworkView* view_ = nullptr;
    bool exploded_ = false;
};

}  // namespace game
