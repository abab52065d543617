#pragma once
#include <cstdint>

#include "engine/core/Ref.h"
#include "game/sandbox/InventoryObject.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class PortalOutObject;

// What one side of a portal pair moved last, and when: a thing that has just come out of
// one side is not sent back by the other for half a second.
struct PortalMove {
    static constexpr double kHoldSeconds = 0.5;
    engine::Ref<engine::GameObject> object;
    double time = -1e9;
    bool Holds(const engine::GameObject* o, double now) const {
        return o && object.get() == o && now - time < kHoldSeconds;
    }
};

// The entry of a portal pair (template "PortalIn"). Its exit comes in the same template as
// a child and stands apart from it once in the world. The sandbox counts the entry; the
// exit's damage and removal go to it.
class PortalInventoryObject : public InventoryObject {
public:
    static constexpr float kSelfDestroyDamage = 9999;

    engine::Ref<PortalOutObject> portalOut;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::GameObject> outPos;  // where a character arrives coming out of this side
    PortalMove lastMove;                    // `lastTrigTime` and `lastTrigGO`

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void PlaySound();

private:
    bool destroying_ = false;  // the entry and exit take each other along once, not in a loop
    friend class PortalOutObject;
};

// The exit of a portal pair: passes things back to the entry's arrival point.
class PortalOutObject : public InventoryObject {
public:
    engine::Ref<PortalInventoryObject> portalIn;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::GameObject> outPos;
    PortalMove lastMove;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void PlaySound();

    // Damage and removal are the entry's: the pair is one placed item.
    void ApplyDamage(float val, int32_t fromWhom) override;
    void CallNetworkDestroy() override;
    void DestroySelfR() override;
    bool countsAsPlacedItem() const override { return false; }
};

}  // namespace game
