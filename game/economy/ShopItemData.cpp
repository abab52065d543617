/*
 * Derives the bought and locked states on each call from the flag stored under the id and the
 * player's level.
 */
#include "game/economy/ShopItemData.h"

#include "game/economy/BoughtFlags.h"
#include "game/economy/StatisticsManager.h"

namespace game {

bool ShopItemData::IsBought() const { return BoughtFlags::IsSet(id); }

void ShopItemData::SetIsBought(bool bought) const { BoughtFlags::Save(id, bought); }

// Levels count from 0: openingLevel 3 locks levels 0 to 2.
bool ShopItemData::IsLocked() const { return !IsBought() && StatisticsManager::PlayerLevel() < openingLevel; }

}  // namespace game
