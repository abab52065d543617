/*
 * Plays whole battle-royale matches on several clients and compares what each of them ends up
 * with: the lobby, the fight, the outcome, the final table and the coins. A test gathers a room,
 * waits until the lobby has let everyone go, then has clients kill one another and steps until the
 * outcomes arrive. Solo and team fights share the fixture's waiting helpers but differ in when an
 * outcome counts: in a team fight a fallen player already has one before the match is finished.
 * The reward formulas are also checked on their own, without a match, at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/DebugLog.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/character/CharacterHealth.h"
#include "game/character/DamageReceiver.h"
#include "game/hud/BattleRoyaleLobbyPanel.h"
#include "game/hud/FragsWidget.h"
#include "game/hud/BattleRoyalePvpFinaleTable.h"
#include "game/hud/BattleRoyaleTeamsFinalTable.h"
#include "game/hud/MyKillerWindow.h"
#include "game/match/ArenaScript.h"
#include "game/modes/BattleRoyale.h"
#include "net/client/ClientSession.h"
#include "tests/game/modes/ModesFixture.h"

using namespace game;
using namespace game::scenario;

namespace {

// Can be null: AllFighting counts a client without a lobby as not fighting yet. The tests that
// read the countdown dereference it, so they call this only after Gathered.
BattleRoyaleLobby* Lobby(MatchHarness& h, int i) {
    return Read(h, i, [] { return BattleRoyaleLobby::instance.get(); });
}
bool BorderShown(MatchHarness& h, int i) {
    return Read(h, i, [] { return BattleRoyaleLobby::instance.get()->borderShown(); });
}
bool Waiting(MatchHarness& h, int i) {
    return Read(h, i, [] { return BattleRoyaleLobby::isWaiting(); });
}
GameWindow* Window(MatchHarness& h, int i) {
    return Read(h, i, [] { return GameWindow::instance.get(); });
}
std::string Scene(MatchHarness& h, int i) { return h.client(i).app().scenes().activeScene(); }

// A battle-royale room of `clients` players gathered in the lobby.
class BattleRoyale : public ::testing::Test {
protected:
    MatchHarness h;

    void Gathered(int clients, GameMode mode) { ASSERT_TRUE(Gather(h, clients, mode)); }

    // Clients that were dropped are skipped, so a test can still wait for the fight after one has
    // left the lobby.
    bool AllFighting() {
        for (int i = 0; i < h.clientCount(); ++i)
            if (h.alive(i) && (Waiting(h, i) || !Lobby(h, i))) return false;
        return true;
    }
    // The lobby's 30 seconds (and the half second of the start) run out.
    void WaitForTheFight() { ASSERT_TRUE(h.StepUntil([&] { return AllFighting(); }, 32 * 30)); }

    // Serial 0 means that no outcome has come yet. In a team fight this alone does not mean the
    // end, since a fall sets the serial to 1 with finished still false; the team tests look at
    // finished as well.
    bool AllHaveTheResult() {
        for (int i = 0; i < h.clientCount(); ++i)
            if (h.alive(i) && LastOutcome(h, i).serial == 0) return false;
        return true;
    }
    ModeOutcome FinalOutcome(int i) {
        ModeOutcome o = LastOutcome(h, i);
        EXPECT_TRUE(o.finished) << i;
        return o;
    }
    // What client i's table shows, row by row: name, kills and the living mark.
    std::vector<std::tuple<std::string, int, bool>> Rows(int i) {
        std::vector<std::tuple<std::string, int, bool>> rows;
        // Without a shown table the list stays empty, which the row count asserted by the callers
        // catches.
        if (auto t = ShownTable(h, i))
            for (const ResultRow& r : t->rows) rows.emplace_back(r.name, r.frags, r.alive);
        return rows;
    }
};

TEST_F(BattleRoyale, TheLobbyWaitsThirtySecondsUnhurtThenEveryoneStartsAtTheirOwnPoint) {
    Gathered(3, GameMode::BattleRoyalePvP);
    h.Run(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Waiting(h, i)) << i;
        EXPECT_TRUE(BorderShown(h, i)) << i;
        BattleRoyaleLobbyPanel* panel = Window(h, i)->battleRoyaleLobby();
        EXPECT_TRUE(panel->shown());
        EXPECT_EQ(panel->names().size(), 3u);
        EXPECT_FALSE(panel->notEnoughShown());
        const double left = Lobby(h, i)->countdown;
        EXPECT_GT(left, 25);
        EXPECT_LE(left, 30);
    }
    // Nobody is hurt in the lobby: a deadly hit changes nothing anywhere.
    Kill(h, 1, 0);
    h.Run(1);
    // In Kill(h, 1, 0) client 1 strikes and client 0 is the target, so every client's copy of
    // client 0's character must still have full health.
    EXPECT_TRUE(AllSee(h, 0, [](const CharacterMotor& c) { return c.health().playerInfo.hp == c.health().playerInfo.max_hp; }));
    EXPECT_EQ(LastOutcome(h, 0).serial, 0);

    WaitForTheFight();
    // Each solo fighter stands at the start point of its actor number's rank.
    std::vector<int32_t> actors;
    for (int i = 0; i < 3; ++i) actors.push_back(Own(h, i)->ownerActor());
    std::vector<int32_t> sorted = actors;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(BorderShown(h, i)) << i;
        EXPECT_FALSE(Window(h, i)->battleRoyaleLobby()->shown()) << i;
        // The rank is the place in the sorted actor numbers: with actors 7, 3 and 5, client 0 has
        // rank 2 and belongs on RespawnPoints[2], client 1 has rank 0 and client 2 rank 1.
        const int rank = int(std::find(sorted.begin(), sorted.end(), actors[size_t(i)]) - sorted.begin());
        const glm::vec3 point = Read(h, i, [&] {
            return ArenaScript::instance.get()->RespawnPoints[size_t(rank)]->transform().position();
        });
        const glm::vec3 at = Own(h, i)->transform().position();
        // Only x and z are compared, so the height at which the character stands above its point
        // does not matter.
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(point.x, point.z)), 0.5f) << i;
    }
    // The room is closed to newcomers.
    EXPECT_FALSE(h.client(0).session().room().open);
    // Now a hit hurts.
    Kill(h, 1, 0);
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 0, [](const CharacterMotor& c) { return !c.IsAlive(); }); }));
}

TEST_F(BattleRoyale, ASoloFightEndsWithTheLastOneStandingAndTheSameTableEverywhere) {
    Gathered(3, GameMode::BattleRoyalePvP);
    WaitForTheFight();
    int coinsBefore[3];
    // Taken before the first kill, because the checks below compare each balance with this one
    // plus exactly one reward.
    for (int i = 0; i < 3; ++i) coinsBefore[i] = Coins(h, i);

    Kill(h, 0, 2);
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 2, [](const CharacterMotor& c) { return !c.IsAlive(); }); }));
    // Two more seconds give a match that ends too early the time to show itself.
    h.Run(2);
    EXPECT_FALSE(AllHaveTheResult()) << "two still stand";
    // The fallen player sees the table at once (no winner yet), no way to continue.
    BattleRoyalePvpFinaleTable* fallen = Window(h, 2)->battleRoyalePvpFinaleTable();
    EXPECT_TRUE(fallen->isActivated);
    EXPECT_TRUE(fallen->shown());
    EXPECT_FALSE(fallen->winnerShown());
    EXPECT_FALSE(Window(h, 2)->killerWindow()->canContinue());
    EXPECT_FALSE(Window(h, 0)->battleRoyalePvpFinaleTable()->isActivated);
    EXPECT_EQ(Window(h, 0)->frags()->countText(), "2") << "the panel counts the living";

    Kill(h, 0, 1);
    ASSERT_TRUE(h.StepUntil([&] { return AllHaveTheResult(); }));
    h.Run(1);
    const int32_t winner = Own(h, 0)->viewId();
    // The outcome carries the player's name as it is, while the table shows it after PlainName, so
    // the two are compared with different strings.
    const std::string winnerName = PlainName(Own(h, 0)->playerName());
    const auto rows0 = Rows(0);
    ASSERT_EQ(rows0.size(), 3u);
    EXPECT_EQ(rows0[0], std::make_tuple(winnerName, 2, true)) << "the most kills first";
    for (int i = 0; i < 3; ++i) {
        const ModeOutcome o = FinalOutcome(i);
        EXPECT_EQ(o.winnerViewId, winner) << i;
        EXPECT_EQ(o.winnerName, Own(h, 0)->playerName()) << i;
        BattleRoyalePvpFinaleTable* t = Window(h, i)->battleRoyalePvpFinaleTable();
        EXPECT_TRUE(t->winnerShown()) << i;
        EXPECT_EQ(t->winnerName(), winnerName) << i;
        EXPECT_EQ(Rows(i), rows0) << i;
        // 35 + 2 × kills coins for the winner, 10 + 2 × kills for the others.
        const int coins = i == 0 ? 35 + 2 * 2 : 10;
        EXPECT_EQ(o.coins, coins) << i;
        EXPECT_EQ(o.exp, i == 0 ? 70 + 3 * 2 : 20) << i;
        EXPECT_EQ(ShownTable(h, i)->reward.coins, coins) << i;
        EXPECT_EQ(Coins(h, i), coinsBefore[i] + coins) << i;
    }
    // Nobody comes back, and nothing is paid twice.
    h.Run(5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Coins(h, i), coinsBefore[i] + (i == 0 ? 39 : 10)) << i;
        EXPECT_EQ(LastOutcome(h, i).serial, 1) << i;
    }
    EXPECT_FALSE(Own(h, 1)->IsAlive());
    EXPECT_FALSE(Own(h, 2)->IsAlive());
}

TEST_F(BattleRoyale, ASoloFightWhoseLastOneLeavesHasNoWinner) {
    Gathered(3, GameMode::BattleRoyalePvP);
    // Client 2 is the one to leave later, so with client 0 as master the room keeps its master and
    // this test is about the missing winner alone.
    ASSERT_TRUE(IsMasterClient(h, 0));
    WaitForTheFight();
    Kill(h, 1, 0);
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 0, [](const CharacterMotor& c) { return !c.IsAlive(); }); }));
    int coinsBefore[2];
    for (int i : {0, 1}) coinsBefore[i] = Coins(h, i);
    // Client 1's character falls the moment client 2, the last one standing, leaves.
    const int32_t fallen = Own(h, 1)->viewId();
    // The health is written directly on both remaining clients, and no step runs between this and
    // the drop, so neither can act on the fall before client 2 is gone.
    for (int i : {0, 1})
        h.As(i, [&] { CharacterByViewId(Controller(h, i), fallen)->health().playerInfo.hp = 0; });
    h.DropClient(2);
    ASSERT_TRUE(h.StepUntil([&] { return LastOutcome(h, 0).serial == 1 && LastOutcome(h, 1).serial == 1; }, 900));
    h.Run(1);
    for (int i : {0, 1}) {
        const ModeOutcome o = FinalOutcome(i);
        // No winner is told by view id -1, and the table then shows a fixed text in place of a
        // name.
        EXPECT_EQ(o.winnerViewId, -1) << i;
        EXPECT_EQ(Window(h, i)->battleRoyalePvpFinaleTable()->winnerName(), "O_o") << i;
        EXPECT_FALSE(o.localWon) << i;
        // Client 1 killed client 0 and gets 10 + 2 = 12 coins, client 0 gets 10. Client 1's kill
        // still counts although nobody won.
        EXPECT_EQ(o.coins, 10 + 2 * (i == 1 ? 1 : 0)) << "the loser's reward for everyone";
        EXPECT_EQ(Coins(h, i), coinsBefore[i] + o.coins) << i;
    }
}

TEST_F(BattleRoyale, ATeamFightEndsWithTheLastTeamStandingThePaymentAtTheFallThenTheBonus) {
    Gathered(4, GameMode::BattleRoyaleTeams);
    const int a = OfTeam(h, TeamID::TeamA), b1 = OfTeam(h, TeamID::TeamB);
    // The last argument leaves b1 out of the search, so b2 is the second player of team B.
    const int b2 = OfTeam(h, TeamID::TeamB, b1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b2, 0);
    WaitForTheFight();
    int coinsBefore[4];
    for (int i = 0; i < 4; ++i) coinsBefore[i] = Coins(h, i);

    Kill(h, a, b1);
    ASSERT_TRUE(h.StepUntil([&] { return LastOutcome(h, b1).serial == 1; }));
    h.Run(2.5);  // the table grows in after 2 s
    // Our fall pays kills + half the assists + 5 at once, and the table says who still stands.
    BattleRoyaleTeamsFinalTable* fallen = Window(h, b1)->battleRoyaleTeamsFinalTable();
    EXPECT_FALSE(LastOutcome(h, b1).finished);
    // With no kills and no assists only the fixed 5 is left of the fall's reward.
    EXPECT_EQ(fallen->coins, 5);
    EXPECT_EQ(fallen->xp, 5);
    EXPECT_TRUE(fallen->shown());
    EXPECT_EQ(fallen->aliveCount(), "2 : 1");
    EXPECT_EQ(fallen->resultText(), "");
    EXPECT_EQ(Coins(h, b1), coinsBefore[b1] + 5);
    EXPECT_FALSE(Window(h, b1)->killerWindow()->shown()) << "the table took its place";
    // Watching the fight and back to the table.
    h.As(b1, [&] { fallen->OnWatchBtn(); });
    h.Run(0.5);
    EXPECT_FALSE(fallen->shown());
    EXPECT_TRUE(Window(h, b1)->killerWindow()->shown());
    h.As(b1, [&] { fallen->Show(); });
    h.Run(0.5);
    EXPECT_TRUE(fallen->shown());
    EXPECT_FALSE(Window(h, b1)->killerWindow()->shown());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Window(h, i)->frags()->countText(), "2 : 1") << i;

    Kill(h, a, b2);
    // Client b1 has had serial 1 since its fall, so the serial alone would let this pass too early
    // for it; finished must be true as well.
    ASSERT_TRUE(h.StepUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (!LastOutcome(h, i).finished || LastOutcome(h, i).serial == 0) return false;
        return true;
    }));
    h.Run(1);
    const auto rows = Rows(a);
    ASSERT_EQ(rows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const ModeOutcome o = FinalOutcome(i);
        const bool won = Own(h, i)->team == TeamID::TeamA;
        EXPECT_EQ(o.winner, TeamID::TeamA) << i;
        EXPECT_EQ(ShownTable(h, i)->winner, TeamID::TeamA) << i;
        EXPECT_EQ(Rows(i), rows) << i;
        BattleRoyaleTeamsFinalTable* t = Window(h, i)->battleRoyaleTeamsFinalTable();
        EXPECT_EQ(t->resultText(), won ? "Your team won" : "Your team lost") << i;
        // A survivor gets only the bonus; a fallen player its fall's reward and the bonus of 2.
        const int total = won ? 10 : 5 + 2;
        // The table and the outcome show running totals, not the last payment: b1 read 5 after its
        // fall and reads 7 now, while its balance grew by 5 and then by 2. Client a made two kills
        // and still gets just 10.
        EXPECT_EQ(t->coins, total) << i;
        EXPECT_EQ(o.coins, total) << i;
        EXPECT_EQ(Coins(h, i), coinsBefore[i] + total) << i;
    }
    h.Run(3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Coins(h, i), coinsBefore[i] + (Own(h, i)->team == TeamID::TeamA ? 10 : 7)) << i;
}

TEST_F(BattleRoyale, ATeamFightWithNobodyLeftIsADraw) {
    Gathered(2, GameMode::BattleRoyaleTeams);
    const int a = OfTeam(h, TeamID::TeamA), b = OfTeam(h, TeamID::TeamB);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    WaitForTheFight();
    // Both fall in the same moment: every client marks both down before the master counts.
    const int32_t both[2] = {Own(h, a)->viewId(), Own(h, b)->viewId()};
    // This loop must be done on both clients before the next one reports the kills. In a single
    // loop the first report could be counted while the other character still had health, and that
    // team would win instead of a draw.
    for (int i : {a, b})
        h.As(i, [&] {
            for (int32_t id : both) CharacterByViewId(Controller(h, i), id)->health().playerInfo.hp = 0;
        });
    for (int i : {a, b})
        h.As(i, [&] {
            GameController* gc = Controller(h, i);
            for (int32_t id : both) gc->HandleSomePlayerKilled(CharacterByViewId(gc, id), 0, 0);
        });
    ASSERT_TRUE(h.StepUntil([&] { return LastOutcome(h, a).finished && LastOutcome(h, b).finished && AllHaveTheResult(); }));
    for (int i : {a, b}) {
        EXPECT_EQ(FinalOutcome(i).winner, TeamID::None) << i;
        EXPECT_EQ(Window(h, i)->battleRoyaleTeamsFinalTable()->resultText(), "It's a draw") << i;
    }
}

TEST_F(BattleRoyale, TheMasterLeavingTheLobbyLeavesTheCountdownRunningAndTheFightGoesOn) {
    Gathered(3, GameMode::BattleRoyalePvP);
    ASSERT_TRUE(IsMasterClient(h, 0));
    h.Run(10);
    const double before = Lobby(h, 1)->countdown;
    h.DropClient(0);
    // Either of the two who stay may become master, so the test does not rely on which one it is.
    ASSERT_TRUE(h.StepUntil([&] { return IsMasterClient(h, 1) || IsMasterClient(h, 2); }, 900));
    h.Run(1);
    // The new master counts on from the room's start time, not from 30 again.
    for (int i : {1, 2}) {
        EXPECT_TRUE(Waiting(h, i)) << i;
        // After ten seconds in the lobby the value kept in before is about 20 or less; a count
        // begun anew would stand near 30 and fail here.
        EXPECT_LT(Lobby(h, i)->countdown, before) << i;
        EXPECT_EQ(Window(h, i)->battleRoyaleLobby()->names().size(), 2u) << i;
    }
    WaitForTheFight();
    Kill(h, 1, 2);
    ASSERT_TRUE(h.StepUntil([&] { return AllHaveTheResult(); }));
    for (int i : {1, 2}) EXPECT_EQ(FinalOutcome(i).winnerViewId, Own(h, 1)->viewId()) << i;
}

TEST_F(BattleRoyale, AFullRoomStartsAtOnceAndALonePlayerGoesBackToTheMenu) {
    Gathered(2, GameMode::BattleRoyalePvP);
    // The master makes the room as big as it is now: it is full, the fight starts at once.
    h.As(0, [] { net::NetSession::Get()->client().SetRoomSettings(uint8_t(2), std::nullopt, std::nullopt); });
    // The harness steps thirty times a second, so 60 steps are two seconds and 31 * 30 further
    // down is 31 seconds.
    ASSERT_TRUE(h.StepUntil([&] { return AllFighting(); }, 60)) << "within two seconds, long before the 30";

    // A second harness gives the lone player a room of its own, apart from the two who are already
    // fighting.
    MatchHarness alone;
    alone.AddClient();
    ASSERT_TRUE(alone.QuickMatch(0, GameMode::BattleRoyalePvP));
    alone.Run(2);
    EXPECT_TRUE(Window(alone, 0)->battleRoyaleLobby()->notEnoughShown());
    // The warning comes up early, but the player is sent back only when the countdown is over; at
    // two seconds it must still be in the room.
    EXPECT_NE(Scene(alone, 0), "MainMenu");
    ASSERT_TRUE(alone.StepUntil([&] { return Scene(alone, 0) == "MainMenu"; }, 31 * 30));
    EXPECT_TRUE(alone.client(0).app().log().Contains("NOT ENOUGH PLAYERS"));
}

}  // namespace

namespace {

TEST(BattleRoyaleRewards, KillsAndAssistsPayAsTheTablesSay) {
    struct SoloCase {
        int kills, assists;
        bool winner;
        int coins, exp;
    };
    // Coins count kills only, experience counts assists too, at 3 each like the kills: 3 kills and
    // 2 assists without the win give 10 + 6 = 16 coins and 20 + 9 + 6 = 35 experience.
    for (const SoloCase& c : {SoloCase{0, 0, false, 10, 20}, SoloCase{3, 2, false, 16, 35}, SoloCase{0, 0, true, 35, 70},
                              SoloCase{4, 1, true, 43, 85}}) {
        const ModeRewards::Amount a = ModeRewards::BattleRoyaleSolo(c.kills, c.assists, c.winner);
        EXPECT_EQ(a.coins, c.coins) << c.kills << " " << c.assists << " " << c.winner;
        EXPECT_EQ(a.exp, c.exp) << c.kills << " " << c.assists << " " << c.winner;
    }
    // A fall in teams: kills + 0.51 of the assists, rounded down, + 5: one assist counts
    // nothing, two count 1, three count 1, four count 2.
    struct FallCase {
        int kills, assists, reward;
    };
    // For 2 kills and 3 assists, 3 * 0.51 = 1.53 is cut to 1, and 2 + 1 + 5 = 8.
    for (const FallCase& c : {FallCase{0, 0, 5}, FallCase{0, 1, 5}, FallCase{0, 2, 6}, FallCase{2, 3, 8}, FallCase{1, 4, 8}})
        EXPECT_EQ(ModeRewards::BattleRoyaleTeamsFall(c.kills, c.assists), c.reward) << c.kills << " " << c.assists;
    EXPECT_EQ(ModeRewards::BattleRoyaleTeamsBonus(true), 10);
    EXPECT_EQ(ModeRewards::BattleRoyaleTeamsBonus(false), 2);
}

}  // namespace
