#pragma once
#include <string>

#include "game/economy/IBasePreviewPrefabItem.h"

namespace game {

// One catalogue item (a gun or a sandbox item), as authored in content/catalogue/.
class BasePreviewPrefabItem : public IBasePreviewPrefabItem {
public:
    std::string id;           // unique; its bought flag is stored under id + "_"
    std::string prefabName;   // template name for networked spawns and preview guns
    std::string thumbnail;    // icon name on buttons
    int price = 0;            // coins; 0 is free
    int openingLevel = 0;     // locked below this zero-based level
    std::string prefabPath;   // template loaded for shop previews and weapon models
    int order = 0;

    // A free item counts as bought without a stored flag.
    bool IsBought() const;
    void SetIsBought(bool bought) const;  // stored and saved
    bool IsLocked() const;                // not bought and the player's level is below openingLevel

    bool IsItemBought() const override { return IsBought(); }
    int GetPrice() const override { return price; }
    std::string GetId() const override { return id; }
};

}  // namespace game
