#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/character/IDamageReceiver.h"
#include "game/character/IDestroyable.h"

namespace net {
class NetworkView;
}

namespace game {

// The standard hit receiver on a collider. Hits are gathered for `damagePeriod`: the first
// hit after a quiet spell goes through at once, later ones wait until the window ends and
// then go out together, one delivery per attacker, so held damage is never lost and each
// attacker is credited with its own.
class DamageReceiver : public engine::Component, public IDamageReceiver {
public:
    net::NetworkView* targetNetworkView = nullptr;
    float damagePeriod = 0.45f;
    double lastDmgSendTime = -1e9;  // long ago: the very first hit goes through at once
    float accumulatedDmg = 0;        // held back, all attackers together

    void Awake() override;
    void SetTarget(IDestroyable* target);

    void Damage(float dmg, int32_t fromWhom) override;
    void Heal(float val) override;

    // What each attacker has waiting, in the order they first hit.
    struct Held {
        int32_t fromWhom = 0;
        float damage = 0;
    };
    const std::vector<Held>& held() const { return held_; }

private:
    void Deliver();
    IDestroyable* target() const;

    // The target, found among the parents when created. One that is a component (a
    // character's health, a vehicle, a barrel) may be destroyed first: its Ref is asked
    // before the pointer is touched.
    IDestroyable* myTarget_ = nullptr;
    engine::Ref<engine::Component> targetComponent_;
    bool targetIsComponent_ = false;
    std::vector<Held> held_;
    engine::InvokeId pendingDelivery_ = 0;
};

}  // namespace game
