#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

// A seat of a vehicle: where its occupant sits (this object's pose). Occupied while the
// occupant is set and still exists.
class SeatAnchor : public engine::Component {
public:
    engine::Ref<engine::GameObject> occupant;
    bool occupied() const { return occupant && !occupant->isDestroyed(); }
};

}  // namespace game
