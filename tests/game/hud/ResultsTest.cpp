/*
 * Checks what a finished match period pays and what the results tables show. The Rewards tests
 * call the arithmetic of MatchRewards directly. The Results tests gather clients, let them shoot
 * each other, run the clock out and then compare each client's table and profile. Profiles are
 * read before and after the period end and only the difference is checked, so earlier balances do
 * not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/UIRoot.h"
#include "game/character/CharacterScoring.h"
#include "game/character/DamageReceiver.h"
#include "game/economy/LocalStore.h"
#include "game/economy/ProfileKeys.h"
#include "game/economy/StatisticsManager.h"
#include "game/hud/CaptureFlagFinalTable.h"
#include "game/hud/GameWindow.h"
#include "game/hud/MatchRewards.h"
#include "game/hud/ResultsTable.h"
#include "game/match/GameController.h"
#include "net/client/NetSession.h"

using namespace game;
using namespace scenario;

namespace {

// The score is an input of its own and not worked out from the kills and assists; the reward holds
// coins first, then experience.
struct TeamFightCase {
    int frags, assists, score;
    bool won;
    Reward reward;
};

// Coins start from the kills, half the assists rounded down, and 2; a winner gets half of that
// again, rounded down, and 1 more. Experience is the score plus 3, whether won or lost: 65 gives
// 68 in both of the first two cases.
TEST(Rewards, TeamFightPaysKillsHalfTheAssistsAndAWinnersBonus) {
    const TeamFightCase cases[] = {
        {5, 3, 65, true, {13, 68}},   // 5 + 1 + 2 = 8, then 8 + 4 + 1
        {5, 3, 65, false, {8, 68}},   // the same player on the losing side
        {0, 0, 0, true, {4, 3}},      // nothing done, on the winning team
        {0, 0, 0, false, {2, 3}},     // a draw pays no bonus (nobody is the winner)
        {1, 1, 15, false, {3, 18}},   // half an assist rounds down
    };
    for (const TeamFightCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.frags) + " kills, " + std::to_string(c.assists) + " assists");
        EXPECT_EQ(MatchRewards::TeamFight(c.frags, c.assists, c.score, c.won), c.reward);
    }
}

TEST(Rewards, TheTeamFightWinnerAndTheFreeForAllReward) {
    struct Case {
        int16_t a, b;
        TeamID winner;
    };
    // An even score has no winner only at 0:0; 30:30 goes to team B.
    const Case cases[] = {{0, 0, TeamID::None}, {30, 30, TeamID::TeamB}, {40, 30, TeamID::TeamA},
                          {5, 25, TeamID::TeamB}, {10, 0, TeamID::TeamA}};
    for (const Case& c : cases) EXPECT_EQ(MatchRewards::TeamFightWinner({c.a, c.b}), c.winner) << c.a << ":" << c.b;
    // Coins and experience are both the number of kills plus one, so a player without a kill still
    // gets one of each.
    EXPECT_EQ(MatchRewards::FreeForAll(0), (Reward{1, 1}));
    EXPECT_EQ(MatchRewards::FreeForAll(7), (Reward{8, 8}));
}

// The results table of every client, found through its in-game window.
const ResultsTable* Table(MatchHarness& h, int i) {
    const ResultsTable* t = nullptr;
    h.As(i, [&] {
        // Null both when the client has no game window and when the window shows no table, so
        // callers can wait for a table by polling this.
        if (GameWindow* gw = GameWindow::instance.get()) t = gw->shownTable();
    });
    return t;
}

// The parts of a profile that a period end can change.
struct Wallet {
    int coins = 0, exp = 0, wins = 0;
};
// Read inside h.As so that the values are client i's. A profile that has never stored a win counts
// as 0.
Wallet WalletOf(MatchHarness& h, int i) {
    Wallet w;
    h.As(i, [&] {
        w.coins = LocalStore::currencyBalance();
        w.exp = StatisticsManager::PlayerExp();
        w.wins = engine::App::Get().store().GetInt(ProfileKeys::WinsCount.name, 0);
    });
    return w;
}

// The attacker deals the damage to its own copy of the victim and signs it with its own view id,
// by which the kill or the assist is credited.
void Shoot(MatchHarness& h, int attacker, int victim, float damage) {
    h.As(attacker, [&] { SeenBy(h, attacker, victim)->health().rootReceiver()->Damage(damage, Own(h, attacker)->viewId()); });
}

// Runs to one second before the end by client 0's clock, then steps until client 0 shows its
// table. The clock must already be set, so callers wait for a time above 0 first. Other clients
// may show theirs a little later, and callers give them more steps.
void RunToPeriodEnd(MatchHarness& h) {
    const double left = Controller(h, 0)->TimeUntilTheEndOfLevel;
    h.Run(left - 1, 0.25);
    ASSERT_TRUE(h.StepUntil([&] { return Table(h, 0) != nullptr; }, 200));
}

// Team fight over the loopback: client 0 (team A) kills client 1 (team B) with client 2's
// help, and the period runs out.
TEST(Results, ATeamFightPeriodEndShowsEveryClientTheSameTableAndPaysEachProfileOnce) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 3, GameMode::TeamFight));
    ASSERT_TRUE(h.StepUntil([&] { return Controller(h, 0)->TimeUntilTheEndOfLevel > 0; }));
    // Client 2's 60 alone does not kill; client 0's 45 brings the sum to 105, over the 100 of full
    // health. So client 0 gets the kill and client 2 the assist.
    Shoot(h, 2, 1, 60);
    h.Run(0.6);
    Shoot(h, 0, 1, 45);
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return !c.IsAlive(); }); }));
    h.Run(1);
    // Taken after the kill and before the period end, so that the differences hold nothing but the
    // period's pay.
    std::vector<Wallet> before;
    for (int i = 0; i < 3; ++i) before.push_back(WalletOf(h, i));

    RunToPeriodEnd(h);
    h.Step(3);
    // The results are copied here, while the tables are fresh, and compared with one another
    // afterwards.
    std::vector<ShownResults> shown;
    for (int i = 0; i < 3; ++i) {
        const ResultsTable* t = Table(h, i);
        ASSERT_TRUE(t) << "client " << i;
        shown.push_back(t->results());
    }
    // Team A scored 15 (a kill and an assist), team B nothing: team A won everywhere.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(shown[i].type, GameMode::TeamFight);
        EXPECT_EQ(shown[i].winner, TeamID::TeamA);
        EXPECT_EQ(shown[i].teamScores.TeamAScore, 15);
        ASSERT_EQ(shown[i].rows.size(), 3u);
        // Rows are compared by position, so the clients must agree on the order as well as on the
        // numbers.
        for (size_t r = 0; r < 3; ++r) {
            EXPECT_EQ(shown[i].rows[r].name, shown[0].rows[r].name);
            EXPECT_EQ(shown[i].rows[r].frags, shown[0].rows[r].frags);
            EXPECT_EQ(shown[i].rows[r].assists, shown[0].rows[r].assists);
            EXPECT_EQ(shown[i].rows[r].deaths, shown[0].rows[r].deaths);
            EXPECT_EQ(shown[i].rows[r].score, shown[0].rows[r].score);
        }
        EXPECT_FALSE(Controller(h, i) == nullptr);
    }
    // The killer: 1 kill, on the winning team: (1 + 0 + 2) → 3 + 1 + 1 = 5 coins, 10 + 3 exp.
    // The assistant: (0 + 0 + 2) → 2 + 1 + 1 = 4, 5 + 3 exp. The victim lost: 2 coins, 3 exp.
    const Reward expected[] = {{5, 13}, {2, 3}, {4, 8}};
    // The counters are reset half a second later; the tables keep what they showed, and
    // nobody is paid again however often the table is shown for this period end.
    h.Run(1);
    for (int i = 0; i < 3; ++i) {
        // Shows the table a second time for the same period end, which must not pay again.
        h.As(i, [&] { GameWindow::instance.get()->TableOf(GameMode::TeamFight)->ShowTable(); });
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        // The live counters are back at zero by now, so the pay checked below cannot have been
        // worked out anew from them.
        EXPECT_EQ(Own(h, i)->scoring().score, 0) << "the counters were reset";
        const Wallet after = WalletOf(h, i);
        EXPECT_EQ(after.coins - before[i].coins, expected[i].coins);
        EXPECT_EQ(after.exp - before[i].exp, expected[i].exp);
        // The ledger keeps the number of the last period end paid for, here the first.
        EXPECT_EQ(Table(h, i)->ledger().lastPaid(), 1);
    }

    // The script's buttons: play again brings two players back to the HUD, menu takes the
    // third out of the room.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(h.client(i).LoadScriptText(i < 2 ? "0 tap play_again\n" : "0 tap menu\n"));
    h.Step(3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Table(h, i), nullptr);
        h.As(i, [&] { EXPECT_TRUE(GameWindow::instance.get()->mainUIShown()); });
    }
    ASSERT_TRUE(h.StepUntil([&] { return !h.client(2).session().inRoom(); }));
    EXPECT_TRUE(h.client(2).errors().empty());
}

TEST(Results, AFreeForAllTableRanksByKillsAndCountsTheWinnersWin) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::PvP));
    ASSERT_TRUE(h.StepUntil([&] { return Controller(h, 0)->TimeUntilTheEndOfLevel > 0; }));
    // Two hits of 60 from client 1 kill client 0, so client 1 ends with one kill and client 0 with
    // none.
    Shoot(h, 1, 0, 60);
    h.Run(0.6);
    Shoot(h, 1, 0, 60);
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 0, [](auto& c) { return !c.IsAlive(); }); }));
    h.Run(1);
    const Wallet before0 = WalletOf(h, 0), before1 = WalletOf(h, 1);

    RunToPeriodEnd(h);
    // RunToPeriodEnd waited for client 0's table only.
    ASSERT_TRUE(h.StepUntil([&] { return Table(h, 1) != nullptr; }));
    for (int i = 0; i < 2; ++i) {
        const ShownResults& r = Table(h, i)->results();
        EXPECT_EQ(r.type, GameMode::PvP);
        ASSERT_EQ(r.rows.size(), 2u);
        EXPECT_EQ(r.rows[0].frags, 1);
        // Both clients list the killer first, but only client 1 sees that row as its own.
        EXPECT_EQ(r.rows[0].mine, i == 1);
    }
    std::vector<engine::LayoutFault> faults;
    h.As(0, [&] { faults = engine::CheckLayout(*engine::UIRoot::Get().Find("GameWindow")); });
    EXPECT_TRUE(faults.empty()) << engine::Describe(faults);
    const Wallet after0 = WalletOf(h, 0), after1 = WalletOf(h, 1);
    // One kill pays 1 + 1 in coins and in experience, and only the first place adds to the count
    // of wins.
    EXPECT_EQ(after1.coins - before1.coins, 2);
    EXPECT_EQ(after1.exp - before1.exp, 2);
    EXPECT_EQ(after1.wins - before1.wins, 1) << "first place is a win";
    EXPECT_EQ(after0.coins - before0.coins, 1) << "no kills: one coin";
    EXPECT_EQ(after0.exp - before0.exp, 1);
    EXPECT_EQ(after0.wins, before0.wins);
}

TEST(Results, ThePooledTeamTableRunsTheGameTypesViewLogicAndReusesItsRows) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.As(0, [&] {
        // The cast relies on the table for this game type being a CaptureFlagFinalTable; the check
        // after it only tells that there is one.
        CaptureFlagFinalTable* table = static_cast<CaptureFlagFinalTable*>(GameWindow::instance.get()->TableOf(GameMode::CaptureFlag));
        ASSERT_TRUE(table);
        int calls = 0;
        // ShowTable leaves the content to this function: it names the winner, sets the reward and
        // fills the rows. The fixed values show that the table takes what it is given.
        table->viewLogic = [&](CaptureFlagFinalTable& t) {
            ++calls;
            t.AnimateShow();
            t.ShowWinner(TeamID::TeamB);
            t.SetReward({7, 9});
            t.FillTables();
        };
        // No period has ended in this match, so its number is set by hand; the ledger goes by it
        // to pay only once.
        table->periodEnd = 1;
        table->ShowTable();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(table->results().winner, TeamID::TeamB);
        EXPECT_EQ(table->results().rows.size(), 2u);
        EXPECT_EQ(table->results().reward, (Reward{7, 9}));
        // If the second showing built new rows instead of taking the hidden ones from the pool,
        // this count would grow.
        const size_t made = table->rowsMade();
        table->HideTable();
        table->ShowTable();  // the same period end: the rows come back from the pool, no new pay
        EXPECT_EQ(table->rowsMade(), made);
        EXPECT_EQ(table->results().rows.size(), 2u);
        EXPECT_EQ(table->ledger().lastPaid(), 1);
    });
}

}  // namespace
