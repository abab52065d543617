// The rules of the rating prompt and the new-game banner.
#include <gtest/gtest.h>

#include <set>

#include "game/services/MenuPromptRules.h"

using namespace game;

namespace {

TEST(RatingPrompt, AsksEveryPeriodthStartAndNeverForAPeriodOfZero) {
    struct Case {
        int launches;
        int period;
        bool asks;
    };
    // Launches must be a multiple of the period: 10 with 5 asks, 6 with 5 leaves 1 and does not. A
    // period of -1 asks at every start, while 0 and other negatives such as -7 stay silent.
    const Case cases[] = {{5, 5, true}, {10, 5, true}, {6, 5, false}, {4, 5, false}, {1, -1, true},
                          {7, -1, true}, {5, 0, false}, {0, 0, false}, {3, -7, false}, {1, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(MenuPromptRules::ShouldAskRating(c.launches, c.period), c.asks) << c.launches << " / " << c.period;
}

// Stands in for the stored keys. It is empty until the insert near the end of the banner test, so
// the order of the checks matters.
std::set<std::string> triedKeys;
bool Tried(const std::string& key) { return triedKeys.count(key) != 0; }

TEST(NewGameBanner, KeyIsBoundedAndCleanAndOnlyOtherUntriedActiveGamesShow) {
    EXPECT_EQ(MenuPromptRules::HasTriedKey("com.example.new"), "HasTriedcom.example.new");
    EXPECT_EQ(MenuPromptRules::HasTriedKey("a b/../c\n"), "HasTriedab..c");
    // Only the id is cut, to 64 characters, so the whole key is at most 8 + 64 = 72 long.
    EXPECT_EQ(MenuPromptRules::HasTriedKey(std::string(500, 'x')), "HasTried" + std::string(64, 'x'));
    // An id with no usable character gives an empty key, not the bare prefix, and such a banner is
    // refused below.
    EXPECT_EQ(MenuPromptRules::HasTriedKey("!!!"), "");

    JsonNewGameBannerConfig banner;
    banner.Id = "com.example.new";
    banner.IsActive = true;
    const std::string self = "com.arena.shooter";
    EXPECT_TRUE(MenuPromptRules::ShouldShowBanner(banner, self, &Tried));
    EXPECT_FALSE(MenuPromptRules::ShouldShowBanner(std::nullopt, self, &Tried)) << "no banner in the document";
    // Each variant copies the good banner and changes one field, so a refusal can be traced to
    // that field.
    JsonNewGameBannerConfig own = banner;
    own.Id = self;
    EXPECT_FALSE(MenuPromptRules::ShouldShowBanner(own, self, &Tried));
    JsonNewGameBannerConfig off = banner;
    off.IsActive = false;
    EXPECT_FALSE(MenuPromptRules::ShouldShowBanner(off, self, &Tried));
    JsonNewGameBannerConfig junk = banner;
    junk.Id = "%%%";
    EXPECT_FALSE(MenuPromptRules::ShouldShowBanner(junk, self, &Tried));
    triedKeys.insert("HasTriedcom.example.new");
    EXPECT_FALSE(MenuPromptRules::ShouldShowBanner(banner, self, &Tried));
}

}  // namespace
