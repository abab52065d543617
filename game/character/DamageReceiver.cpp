/*
 * Gathers hits per attacker and passes them to the target at most once per damage period. Damage
 * either calls Deliver at once or leaves it to a single timed call, while Heal goes straight
 * through.
 */
#include "game/character/DamageReceiver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "net/client/NetworkView.h"

namespace game {

void DamageReceiver::Awake() {
    if (!myTarget_) SetTarget(GetComponentInParent<IDestroyable>());
    if (!targetNetworkView) targetNetworkView = GetComponentInParent<net::NetworkView>();
}

void DamageReceiver::SetTarget(IDestroyable* target) {
    // Cast once, while the caller vouches that the target lives.
    engine::Component* component = dynamic_cast<engine::Component*>(target);
    myTarget_ = target;
    targetComponent_ = component;
    targetIsComponent_ = component != nullptr;
}

IDestroyable* DamageReceiver::target() const {
    // A destroyed component empties the Ref but not the raw pointer; a target that is no component
    // is returned as it stands.
    if (targetIsComponent_ && !targetComponent_) return nullptr;
    return myTarget_;
}

void DamageReceiver::Damage(float dmg, int32_t fromWhom) {
    if (!target() || !gameObject().activeInHierarchy()) return;
    // Written as a negation so that NaN is dropped too, along with zero and negative values.
    if (!(dmg > 0) || !std::isfinite(dmg)) return;
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.fromWhom == fromWhom; });
    if (it == held_.end())
        held_.push_back({fromWhom, dmg});
    else
        it->damage += dmg;
    accumulatedDmg += dmg;

    const double now = app().time().time;
    const double windowEnd = lastDmgSendTime + damagePeriod;
    if (now >= windowEnd) {
        Deliver();
        return;
    }
    // With a period of 0.45 and a delivery at 10.0, a hit at 10.1 sets the call for 10.45, and one
    // at 10.3 just joins it.
    if (pendingDelivery_ == 0) pendingDelivery_ = Invoke(
            [this] {
                pendingDelivery_ = 0;
                Deliver();
            },
            windowEnd - now);
}

void DamageReceiver::Deliver() {
    // A hit can arrive after the window ended but before the timed call ran; cancelling prevents a
    // second delivery.
    if (pendingDelivery_ != 0) {
        CancelInvoke(pendingDelivery_);
        pendingDelivery_ = 0;
    }
    lastDmgSendTime = app().time().time;
    std::vector<Held> due;
    // Emptied before the target is called, so a hit caused by that call starts a new list instead
    // of changing the one being walked.
    due.swap(held_);
    accumulatedDmg = 0;
    for (const Held& h : due)
        if (IDestroyable* t = target()) t->ApplyDamage(h.damage, h.fromWhom);
}

void DamageReceiver::Heal(float val) {
    if (IDestroyable* t = target()) t->ApplyHeal(val);
}

}  // namespace game
