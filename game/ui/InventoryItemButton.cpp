/*
 * A button with a padlock image at its right side; the image's visibility is the only record of
 * the locked state, so setter and getter both go through it.
 */
#include "game/ui/InventoryItemButton.h"

#include "engine/ui/Image.h"

namespace game {

InventoryItemButton::InventoryItemButton(std::string id, std::string title)
    : engine::Button(std::move(id), std::move(title)) {
    lockImg_ = Add<engine::Image>("inv_item_lock", "lock");
    lockImg_->layout = engine::UILayout::At({1, 0.5f}, {-20, 0}, {24, 24});
    lockImg_->mayOverlap = true;
    lockImg_->SetVisible(false);
}

void InventoryItemButton::SetLocked(bool locked) { lockImg_->SetVisible(locked); }

bool InventoryItemButton::locked() const { return lockImg_->visible(); }

}  // namespace game
