#pragma once
#include <string>

namespace game {

// What the shop knows of a character (or of a template previewed in the shop). Unlike a
// catalogue item, a price of 0 does not make it bought: only its stored flag does.
struct ShopItemData {
    std::string icon;
    std::string id;  // also the character's template name
    int price = 0;
    int openingLevel = 0;
    int experience = 0;  // authored, but nothing depends on it
    float scaleForShop = 1.0f;

    bool IsBought() const;
    void SetIsBought(bool bought) const;  // stored and saved
    bool IsLocked() const;                // not bought and the player's level is below openingLevel
};

}  // namespace game
