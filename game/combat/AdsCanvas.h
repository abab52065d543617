#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/character/IDamageReceiver.h"

namespace engine {
class World;
}

namespace game {

// A billboard in a map that opens its page the first time it is shot (on the shooter's
// client: only the shooter tests hits), then goes. Healing does nothing.
class AdsCanvas : public engine::Component, public IDamageReceiver {
public:
    std::string url;
    bool hasOpened = false;

    void Damage(float val, int32_t fromWhom) override;
    void Heal(float) override {}
};

// The billboards of `mapName` from content/services/billboards.json: a board on two posts with
// a collider, at each entry's position and yaw. A missing or broken file places none.
void PlaceAdsCanvases(engine::World& world, const std::string& mapName);

}  // namespace game
