/*
 * Checks the experience table against fixed values, then feeds experience totals to both the
 * StatisticsManager functions and a fresh PlayerLevelWidget. Level, ratio, texts and line position
 * must agree for a total below zero, on both sides of a threshold, and far past the last one.
 */
#include <gtest/gtest.h>

#include "game/economy/PlayerLevelWidget.h"
#include "game/economy/StatisticsManager.h"

using namespace game;

namespace {

TEST(Levels, TableFollowsTheCurve) {
    // Entry i is the total at which zero-based level i ends: t[0] is 20, so 19 is still level 0
    // and 20 is level 1.
    const auto& t = StatisticsManager::PlayerExpLevels;
    const int first[] = {20, 30, 41, 53, 66, 80, 94, 109, 125, 142, 160, 178};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t[i], first[i]) << "level " << i;
    EXPECT_EQ(t[49], 1470);
    EXPECT_EQ(t[99], 4930);
    EXPECT_EQ(t[499], 104610);
}

struct LevelCase {
    int exp;
    int shownLevel;  // zero-based level + 1
    float ratio;
    const char* curExp;
};

TEST(Levels, LevelRatioAndWidgetTexts) {
    const LevelCase cases[] = {
        {-5, 1, 0.0f, "(-5/20)"},             // never stored, but must not break the bar
        {0, 1, 0.0f, "(0/20)"},
        {19, 1, 19.0f / 20.0f, "(19/20)"},
        {20, 2, 0.0f, "(20/30)"},
        {35, 3, 5.0f / 11.0f, "(35/41)"},     // 30 <= 35 < 41
        {104609, 500, 408.0f / 409.0f, "(104609/104610)"},
        {104610, 500, 1.0f, "(104610/104610)"},  // the last level never overflows the bar
        {2000000000, 500, 1.0f, "(2000000000/104610)"},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.exp);
        EXPECT_EQ(StatisticsManager::LevelForExp(c.exp) + 1, c.shownLevel);
        const float ratio = StatisticsManager::LvlExpRatioForExp(c.exp);
        EXPECT_NEAR(ratio, c.ratio, 1e-6f);
        EXPECT_GE(ratio, 0.0f);
        EXPECT_LE(ratio, 1.0f);

        PlayerLevelWidget widget;
        widget.OnExpChanged(c.exp);
        EXPECT_EQ(widget.playerLevelLabel(), std::to_string(c.shownLevel));
        EXPECT_EQ(widget.CurExp(), c.curExp);
        EXPECT_FLOAT_EQ(widget.progressRatio(), ratio);
        // The line's offset runs from -200 when empty to 0 when full; at 19/20 it is -10.
        EXPECT_FLOAT_EQ(widget.ProgressLineLocalX(200.0f), 200.0f * ratio - 200.0f);
    }
}

}  // namespace
