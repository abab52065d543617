#pragma once
#include <string>

#include "engine/ui/Button.h"

namespace engine {
class Image;
}

namespace game {

// One item of the inventory window: the item's name, and a padlock while it is not bought.
class InventoryItemButton : public engine::Button {
public:
    InventoryItemButton(std::string id, std::string title);

    void SetTitle(std::string title) { SetText(std::move(title)); }
    void SetLocked(bool locked);
    bool locked() const;

private:
    engine::Image* lockImg_ = nullptr;
};

}  // namespace game
