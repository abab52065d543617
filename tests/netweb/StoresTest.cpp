// The leaderboard and analytics tables and the text rules behind them.
#include <gtest/gtest.h>

#include "net/web/AddressRateLimiter.h"
#include "net/web/AnalyticsStore.h"
#include "net/web/LeaderboardStore.h"
#include "net/web/PlayerText.h"

namespace {

using net::web::LeaderboardStore;

// The ids are long enough to pass the store's id check, unlike "short" in the refusal test below.
const std::string kAnna = "anna-0123456789abcdef";
const std::string kBoris = "boris-0123456789abcdef";
const std::string kCleo = "cleo-0123456789abcdef";

TEST(Leaderboard, OneRowPerPlayerWithTheBestScoreKept) {
    // The database lives in memory, so each test starts empty. Scores from 0 to 499 are accepted,
    // both ends included.
    LeaderboardStore board(":memory:", 0, 499);
    ASSERT_TRUE(board.ok()) << board.error();
    // Starts at a value that is no valid score, so the check below proves that Submit() wrote to
    // it.
    int best = -1;
    EXPECT_EQ(board.Submit(kAnna, "Anna", 12, &best), LeaderboardStore::Result::Stored);
    EXPECT_EQ(best, 12);
    EXPECT_EQ(board.Submit(kAnna, "Anna the Second", 7, &best), LeaderboardStore::Result::Stored);
    EXPECT_EQ(best, 12);  // a lower level never replaces the best one
    EXPECT_EQ(board.Submit(kBoris, "Boris", 30), LeaderboardStore::Result::Stored);
    EXPECT_EQ(board.Submit(kCleo, "Cleo", 12), LeaderboardStore::Result::Stored);

    const auto rows = board.Top(10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Boris");
    EXPECT_EQ(rows[0].score, 30);
    EXPECT_EQ(rows[1].name, "Anna the Second");  // the newest name, the best score
    EXPECT_EQ(rows[1].score, 12);
    // Cleo ties with Anna at 12 but still gets rank 3: equal scores do not share a rank.
    EXPECT_EQ(rows[2].rank, 3);
    EXPECT_EQ(board.Top(1).size(), 1u);
    EXPECT_EQ(board.Top(0).size(), 1u);  // clamped to at least one row
}

TEST(Leaderboard, RefusesScoresOutsideTheLevelTableAndBadIds) {
    LeaderboardStore board(":memory:", 0, 499);
    struct Case {
        std::string id;
        int score;
        LeaderboardStore::Result result;
    };
    // The cases run in order on one board. The first two share an id, so 0 is stored and then
    // raised to 499 in the same row, and the refused ones must leave that row alone.
    const Case cases[] = {
        {kAnna, 0, LeaderboardStore::Result::Stored},
        {kAnna, 499, LeaderboardStore::Result::Stored},
        {kAnna, 500, LeaderboardStore::Result::BadScore},
        {kAnna, -1, LeaderboardStore::Result::BadScore},
        {"short", 3, LeaderboardStore::Result::BadId},
        {"has space in the middle 0123", 3, LeaderboardStore::Result::BadId},
        {"x'); DROP TABLE leaderboard;--", 3, LeaderboardStore::Result::BadId},
        {std::string(65, 'a'), 3, LeaderboardStore::Result::BadId},
    };
    for (const Case& c : cases) EXPECT_EQ(board.Submit(c.id, "P", c.score), c.result) << c.id << " " << c.score;
    ASSERT_EQ(board.Top(10).size(), 1u);
    EXPECT_EQ(board.Top(10)[0].score, 499);
}

// Repeats a whole string, which std::string(n, c) cannot do for a character of several bytes: "ж"
// takes two in UTF-8, so 30 copies are 60 bytes. Zero copies give an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(PlayerText, NamesAreCleanedAndCapped) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Control characters go but the printable rest of an escape sequence stays, so "[31m"
    // survives. Runs of spaces shrink to one, invalid UTF-8 and the text direction mark are
    // dropped, and a name with nothing left becomes "Player".
    const Case cases[] = {
        {"Anna", "Anna"},
        {"  Anna   Maria  ", "Anna Maria"},
        {"Bad\x01\x1b[31mName\n", "Bad[31mName"},
        {"\xff\xfeok", "ok"},
        {"\xc0\xaf", "Player"},  // an overlong '/'
        {"", "Player"},
        {"\u202eevil", "evil"},
        {"Игрок", "Игрок"},
        {std::string(40, 'z'), std::string(20, 'z')},
        {Repeat("ж", 30), Repeat("ж", 20)},  // capped by characters, not bytes
    };
    for (const Case& c : cases) EXPECT_EQ(net::web::CleanPlayerName(c.in), c.out) << c.in;
}

TEST(Analytics, AppendsInOrderAndDropsTheOldestPastTheCap) {
    net::web::AnalyticsStore store(":memory:", 3);
    ASSERT_TRUE(store.ok()) << store.error();
    // Values 0 to 4 go into a store capped at three, so 0 and 1 are dropped. Latest() then lists
    // 4, 3, 2.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(store.Append({"1.2.3.4", "Currency", "{\"Currency\":" + std::to_string(i) + "}"}));
    EXPECT_EQ(store.Count(), 3);
    const auto latest = store.Latest(10);
    ASSERT_EQ(latest.size(), 3u);
    EXPECT_EQ(latest[0].paramsJson, "{\"Currency\":4}");
    EXPECT_EQ(latest[2].paramsJson, "{\"Currency\":2}");
}

TEST(RateLimit, BurstThenRatePerAddress) {
    // One admission per second with a burst of three. Time is an argument, so the test need not
    // sleep: three pass at 0, the fourth fails, and by 1.0 exactly one more has been earned.
    net::web::AddressRateLimiter limiter(1, 3, 4);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Admit("a", 0));
    EXPECT_FALSE(limiter.Admit("a", 0));
    EXPECT_TRUE(limiter.Admit("b", 0));  // another address has its own budget
    EXPECT_TRUE(limiter.Admit("a", 1.0));
    EXPECT_FALSE(limiter.Admit("a", 1.0));
    // Many addresses: the table stays bounded and keeps working.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(limiter.Admit("addr" + std::to_string(i), 2.0 + i));
}

}  // namespace
