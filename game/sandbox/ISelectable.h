#pragma once
#include <cstdint>

namespace game {

// A placed object that a player can pick up and carry. `senderViewId` is the network view
// id of the selecting character.
class ISelectable {
public:
    virtual ~ISelectable() = default;
    virtual void Select() = 0;
    virtual void Select(int32_t senderViewId) = 0;
    virtual void Deselect() = 0;
    virtual void Deselect(int32_t senderViewId) = 0;
};

}  // namespace game
