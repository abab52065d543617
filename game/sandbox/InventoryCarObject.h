#pragma once
#include "engine/core/Ref.h"
#include "game/sandbox/InventoryObject.h"

namespace game {

class Vehicle;

// A placed car, motorbike, plane, helicopter or horse: a placed object whose damage is the
// vehicle's, and which can only be picked up while nobody drives it. Selection switches the
// vehicle's own physics off; the carrier moves it like any other placed object.
class InventoryCarObject : public InventoryObject {
public:
    engine::Ref<Vehicle> myCar;

    void Awake() override;
    Vehicle* car();  // looked up on first use

    void ApplyDamage(float val, int32_t fromWhom) override;
    void Select(int32_t senderViewId) override;
    void Deselect(int32_t senderViewId) override;
    bool CanBeSelected() const override;
    bool GrantsOwnershipTo(int32_t actor) const override;

protected:
    void ApplyBodyMode() override {}  // the vehicle keeps its own body
};

// A placed motorbike: nothing of its own.
class InventoryMotoObject : public InventoryCarObject {};

}  // namespace game
