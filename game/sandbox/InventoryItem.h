#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/character/IDestroyable.h"
#include "game/economy/InventoryCategoryType.h"

namespace net {
class NetworkView;
}

namespace game {

// The base of every object a player places in the sandbox: a networked room object with
// hit points that damage destroys. Its numbers and template name go into saved games.
class InventoryItem : public engine::Component, public IDestroyable {
public:
    static constexpr float kStartHp = 50;

    uint8_t id = 0;          // item number of the template
    uint8_t categoryId = 0;  // category number of the template
    InventoryCategoryType category = InventoryCategoryType::Props;
    float hp = kStartHp;
    int order = 0;
    std::string _prefabName;  // set by the template; else taken from the object's name

    // The template the object is spawned from: the stored name, else the object's name
    // with every "(Clone)" and every space removed.
    std::string prefabName() const;

    void Awake() override;

    // Any weapon or explosion, on the client whose hit it was. At 0 hit points the object
    // is destroyed by its owner; later damage is ignored (it is already going).
    void ApplyDamage(float val, int32_t fromWhom) override;
    void ApplyHeal(float) override {}
    virtual void CallNetworkDestroy();  // a networked destroy, from the client that controls it
    virtual void DestroySelfR();        // "DestroySelfR": only the controlling client acts

    net::NetworkView* view() const { return view_; }
    bool isMine() const;
    int32_t viewId() const;

protected:
    net::NetworkView* view_ = nullptr;  // on the same object: lives exactly as long as we do
};

}  // namespace game
