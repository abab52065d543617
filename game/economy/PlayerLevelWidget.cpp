/*
 * Turns an experience total into display values; 104610, the last table entry, gives "500",
 * "(104610/104610)" and a full bar.
 */
#include "game/economy/PlayerLevelWidget.h"

#include <fmt/format.h>

#include "game/economy/StatisticsManager.h"

namespace game {

void PlayerLevelWidget::OnExpChanged(int exp) {
    const int level = StatisticsManager::LevelForExp(exp);
    playerLevelLabel_ = std::to_string(level + 1);
    curExp_ = fmt::format("({0}/{1})", exp, StatisticsManager::PlayerExpLevels[level]);
    progressRatio_ = StatisticsManager::LvlExpRatioForExp(exp);
}

}  // namespace game
