/*
 * Answers whether an item is bought or locked; a bought or free item is never locked, however high
 * its openingLevel is.
 */
#include "game/economy/BasePreviewPrefabItem.h"

#include "game/economy/BoughtFlags.h"
#include "game/economy/StatisticsManager.h"

namespace game {

bool BasePreviewPrefabItem::IsBought() const { return price == 0 || BoughtFlags::IsSet(id); }

void BasePreviewPrefabItem::SetIsBought(bool bought) const { BoughtFlags::Save(id, bought); }

bool BasePreviewPrefabItem::IsLocked() const {
    return !IsBought() && StatisticsManager::PlayerLevel() < openingLevel;
}

}  // namespace game
