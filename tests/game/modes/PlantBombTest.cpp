/*
 * Plays bomb-mode matches on two to four clients of one harness and checks that the clients agree
 * on the bomb, the round score and the result. Start has to come first: it waits for the round to
 * run and picks the players a and b, on whom the other helpers and the tests rely. Orders go to
 * one client through Walk and Hold, while AllSeeBomb and AllSeeWins compare every live client's
 * copy, mostly polled inside StepUntil because state reaches the clients at different steps. Plant
 * builds on PickUp, and WaitNextRound links one round to the next.
 */
#include <gtest/gtest.h>

#include "game/character/CharacterHealth.h"
#include "game/character/DamageReceiver.h"
#include "game/hud/FragsWidget.h"
#include "game/hud/PlantBombWidget.h"
#include "game/match/RoomProps.h"
#include "game/modes/PlantBomb.h"
#include "net/client/NetworkView.h"
#include "tests/game/modes/ModesFixture.h"

using namespace game;
using namespace game::scenario;

namespace {

// The pointer is client i's own copy of the bomb, so the same bomb has a different address on each
// client. Null counts as disagreement in AllSeeBomb.
PlantingBomb* Bomb(MatchHarness& h, int i) {
    return Read(h, i, [] { return PlantingBomb::instance.get(); });
}
PlantBombManager* Manager(MatchHarness& h, int i) {
    return Read(h, i, [] { return PlantBombManager::instance.get(); });
}
// Dereferences the manager without a check, so Manager must be known to be non-null first; Start
// tests it on the left of its || for that reason.
PBSessionStatus Status(MatchHarness& h, int i) {
    return Read(h, i, [] { return PlantBombManager::instance.get()->status(); });
}

// gtest builds a new fixture for each test, so the harness, the score and the two player indices
// never carry over. Helpers that use ASSERT_ macros return void because those macros need it.
class PlantBomb : public ::testing::Test {
protected:
    MatchHarness h;
    // Both stay -1 until Start has found the teams. With more than two clients they are the lowest
    // index of each team.
    int a = -1, b = -1;  // a defender (team A) and an attacker (team B)

    void Start(int clients) {
        ASSERT_TRUE(Gather(h, clients, GameMode::PlantBomb));
        ASSERT_TRUE(h.StepUntil([&] {
            for (int i = 0; i < clients; ++i)
                if (!Manager(h, i) || Status(h, i) != PBSessionStatus::Playing) return false;
            return true;
        }));
        a = OfTeam(h, TeamID::TeamA);
        b = OfTeam(h, TeamID::TeamB);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
    }

    // True when each live client has the bomb in `status` with the same owner. Without a carrier
    // the bomb must have no owner, for which 0 stands in place of a view id.
    bool AllSeeBomb(PlantBombStatus status, int carrier = -1) {
        // Owners are compared by view id, since each client has its own MatchPlayer object for the
        // same character. The wanted id is read from the carrier's own client.
        const int32_t want = carrier < 0 ? 0 : Own(h, carrier)->viewId();
        for (int i = 0; i < h.clientCount(); ++i) {
            if (!h.alive(i)) continue;
            PlantingBomb* bomb = Bomb(h, i);
            if (!bomb || bomb->status != status) return false;
            MatchPlayer* owner = bomb->currentOwner.get();
            if ((owner ? owner->viewId() : 0) != want) return false;
        }
        return true;
    }
    // Both scores must match exactly on every live client, so a poll for 0 : 1 does not accept 1 :
    // 1. Dropped clients are skipped.
    bool AllSeeWins(int teamA, int teamB) {
        for (int i = 0; i < h.clientCount(); ++i)
            if (h.alive(i) && (Manager(h, i)->teamAscore != teamA || Manager(h, i)->teamBscore != teamB)) return false;
        return true;
    }

    // Gives the move order and returns without stepping the harness; the caller has to run it
    // before other clients can see the move.
    void Walk(int i, glm::vec3 to) {
        h.As(i, [&] { Own(h, i)->MoveTo(to); });
    }
    // The flag is written with client i current, so only that player holds the button. It is a
    // held state, not a press: a test that wants a release has to call this again with false.
    void Hold(int i, bool held) {
        h.As(i, [&] { BombInteractHeld = held; });
    }
    // Needs a team B player and no button: reaching the bomb is enough. Returns once every live
    // client names this carrier, so the next step can build on it.
    void PickUp(int carrier) {
        Walk(carrier, Bomb(h, carrier)->transform().position());
        ASSERT_TRUE(h.StepUntil([&] { return AllSeeBomb(PlantBombStatus::Hold, carrier); }));
    }
    void Plant(int carrier) {
        PickUp(carrier);
        Walk(carrier, Bomb(h, carrier)->BombPlantZones[0].BombPlantPoint);
        Hold(carrier, true);
        // The default carrier of -1 also demands that the bomb has no owner any more, so this
        // waits for the carrier to be cleared as well as for the status.
        ASSERT_TRUE(h.StepUntil([&] { return AllSeeBomb(PlantBombStatus::Planted); }, 200));
        Hold(carrier, false);
    }
    // Call it only after the round's result has been seen: a round that is still Playing meets the
    // condition at once, and the wait would end in the old round.
    void WaitNextRound() {
        ASSERT_TRUE(h.StepUntil([&] {
            for (int i = 0; i < h.clientCount(); ++i)
                if (h.alive(i) && Status(h, i) != PBSessionStatus::Playing) return false;
            return true;
        }, 300));
    }
};

// The score runs 0 : 1, 1 : 1, 2 : 1, 2 : 2, 2 : 3, so each way of ending a round is seen before
// the last blast decides the match.
TEST_F(PlantBomb, RoundsOfPlantingDefusingExplodingAndTimeUpUntilATeamHasWonThree) {
    Start(2);
    // Taken before the match pays anything, so that the end can check the payment as a difference,
    // whatever balance each client began with.
    const int coinsBefore[2] = {Coins(h, 0), Coins(h, 1)};
    // Round 1: planted, and 44.35 s later it goes off: team B.
    Plant(b);
    // Counted from when all clients saw the plant, which is no earlier than the plant itself, so
    // at most a second of the fuse is left for the wait below.
    h.Run(PlantingBomb::kBlastAfter - 1);
    EXPECT_TRUE(AllSeeWins(0, 0)) << "not before the blast";
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeWins(0, 1); }, 90));
    WaitNextRound();
    EXPECT_TRUE(AllSeeBomb(PlantBombStatus::Waiting));
    // Round 2: planted, then defused by holding beside it about 10 s: team A.
    Plant(b);
    Walk(a, Bomb(h, a)->transform().position());
    Hold(a, true);
    // Half a second short of the full defuse, so the score must still be the one from round 1.
    h.Run(9.5);
    EXPECT_TRUE(AllSeeWins(0, 1)) << "a defuse takes 10 s";
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeWins(1, 1); }, 60));
    Hold(a, false);
    WaitNextRound();
    // Round 3: carried but never planted, the clock runs out: team A.
    PickUp(b);
    // The round clock was already running while the bomb was fetched, so less than 10 s remain
    // after this. No one has scored yet, although the bomb is in a player's hands.
    h.Run(PlantBombManager::raundDuration - 10, 0.1);
    EXPECT_TRUE(AllSeeWins(1, 1));
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeWins(2, 1); }, 400));
    WaitNextRound();
    // Rounds 4 and 5: team B plants twice more; 2 : 3 ends the match for team B.
    for (int round = 4; round <= 5; ++round) {
        Plant(b);
        // round - 2 is team B's score after the blast: 2 in round 4, 3 in round 5. The step limit
        // allows 30 steps per second: with 44.35 s, 44.35 * 30 + 60 = 1390.5, cut to 1390.
        ASSERT_TRUE(h.StepUntil([&] { return AllSeeWins(2, round - 2); }, int(PlantingBomb::kBlastAfter * 30 + 60)));
        // Round 5 ends the match, so there is no next round to wait for after it.
        if (round == 4) WaitNextRound();
    }
    ASSERT_TRUE(h.StepUntil([&] { return LastOutcome(h, 0).serial == 1 && LastOutcome(h, 1).serial == 1; }));
    for (int i : {0, 1}) {
        const ModeOutcome o = LastOutcome(h, i);
        EXPECT_EQ(o.winner, TeamID::TeamB);
        EXPECT_EQ(o.teamA, 2);
        EXPECT_EQ(o.teamB, 3);
        // Winner and loser are both paid, and experience is twice the coins on either side: 70 for
        // 35, 40 for 20.
        EXPECT_EQ(o.coins, i == b ? 35 : 20);
        EXPECT_EQ(o.exp, i == b ? 70 : 40);
        EXPECT_TRUE(Manager(h, i)->gameOver());
        const auto table = ShownTable(h, i);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->winner, TeamID::TeamB);
        EXPECT_EQ(table->teamScores.TeamAScore, 2);
        EXPECT_EQ(table->teamScores.TeamBScore, 3);
        EXPECT_EQ(Coins(h, i), coinsBefore[i] + o.coins);
    }
    EXPECT_FALSE(h.client(0).session().room().open);
    // A result delivered or counted twice would raise the serial within these seconds; it has to
    // stay at 1.
    h.Run(5);
    EXPECT_EQ(LastOutcome(h, 0).serial, 1);
}

TEST_F(PlantBomb, PlantingAndDefusingNeedTheButtonHeldAndOnlyAPlantedBombIsDefused) {
    Start(2);
    // A defender at the bomb's start point, holding the button: nothing, the bomb is not planted.
    Walk(a, Bomb(h, a)->transform().position() + glm::vec3(0.3f, 0, 0));
    Hold(a, true);
    // Longer than the 10 s a defuse takes, so a defuse wrongly allowed on an unplanted bomb would
    // have ended the round by now.
    h.Run(12);
    EXPECT_TRUE(AllSeeWins(0, 0));
    EXPECT_TRUE(AllSeeBomb(PlantBombStatus::Waiting)) << "a defender cannot pick it up";
    Hold(a, false);
    Walk(a, Bomb(h, a)->transform().position() + glm::vec3(20, 0, 0));
    // The carrier in a zone without the button plants nothing; a short press neither.
    PickUp(b);
    Walk(b, Bomb(h, b)->BombPlantZones[0].BombPlantPoint);
    h.Run(4);
    EXPECT_TRUE(AllSeeBomb(PlantBombStatus::Hold, b));
    Hold(b, true);
    // Too short to plant. The pause after the release shows that the bomb does not go on planting
    // by itself.
    h.Run(1.5);
    Hold(b, false);
    h.Run(2);
    EXPECT_TRUE(AllSeeBomb(PlantBombStatus::Hold, b)) << "the hold starts again from 0";
    Hold(b, true);
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeBomb(PlantBombStatus::Planted); }, 200));
    Hold(b, false);
    // A defuse walked away from starts from 0 next time.
    Walk(a, Bomb(h, a)->transform().position());
    Hold(a, true);
    h.Run(5);
    // Read on the other player's client, so it proves that the progress travels. Five of ten
    // seconds is about 50, well above 30.
    EXPECT_GT(Bomb(h, b)->defusePercent, 30);
    Walk(a, Bomb(h, a)->transform().position() + glm::vec3(15, 0, 0));
    // Waits until the other client sees nobody defusing. Walking back sooner could look like one
    // unbroken defuse.
    ASSERT_TRUE(h.StepUntil([&] { return Bomb(h, b)->defuserViewId == 0; }, 60));
    Walk(a, Bomb(h, a)->transform().position());
    // The button is still held from before. Had the first 5 s been kept, 5 + 9.3 = 14.3 s would
    // have passed the 10 s needed and team A would have scored.
    h.Run(9.3);
    EXPECT_TRUE(AllSeeWins(0, 0));
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeWins(1, 0); }, 60));
}

TEST_F(PlantBomb, ForgedRequestsAreRefused) {
    Start(2);
    PlantingBomb* bombA = Bomb(h, a);
    // A defender asks for the bomb, and asks in the attacker's name.
    h.As(a, [&] {
        // The first call names the sender's own character, which is on the wrong team; the second
        // names a character of the right team that the sender does not own. Neither may move the
        // bomb.
        bombA->GetComponent<net::NetworkView>()->Rpc("PickUpBombR", net::RpcTarget::MasterClient, Own(h, a)->viewId());
        bombA->GetComponent<net::NetworkView>()->Rpc("PickUpBombR", net::RpcTarget::MasterClient, SeenBy(h, a, b)->viewId());
    });
    // For a team B player, arriving here is enough to pick the bomb up, so the bomb staying put
    // shows that the team counts as well as the place.
    Walk(a, bombA->transform().position());
    h.Run(1);
    EXPECT_TRUE(AllSeeBomb(PlantBombStatus::Waiting));
    // A non-master writes the bomb's state or a round result: dropped.
    const int guest = IsMasterClient(h, 0) ? 1 : 0;
    h.As(guest, [&] {
        Bomb(h, guest)->GetComponent<net::NetworkView>()->Rpc("BombStateR", net::RpcTarget::All, uint8_t(3), int32_t(0), 1.0, int32_t(0), 0.f, 0.f, 0.f);
        Manager(h, guest)->GetComponent<net::NetworkView>()->Rpc("SessionFinishedR", net::RpcTarget::All, uint8_t(2), uint8_t(0), uint8_t(3));
    });
    h.Run(1);
    const int master = 1 - guest;
    // The checks read the master's copy, not the sender's: it must be untouched by calls that came
    // from a client without that role.
    EXPECT_EQ(Bomb(h, master)->status, PlantBombStatus::Waiting);
    EXPECT_EQ(Manager(h, master)->teamBscore, 0);
    EXPECT_FALSE(Manager(h, master)->gameOver());
    // The carrier's hold outside every zone plants nothing.
    Walk(a, bombA->transform().position() + glm::vec3(20, 0, 0));
    PickUp(b);
    Walk(b, Bomb(h, b)->BombPlantZones[0].BombPlantPoint + glm::vec3(12, 0, 0));
    // Sent straight to the master without setting BombInteractHeld, so the refusal has to come
    // from the master's own check of where the carrier stands.
    h.As(b, [&] { Bomb(h, b)->GetComponent<net::NetworkView>()->Rpc("BombHoldR", net::RpcTarget::MasterClient, true); });
    h.Run(5);
    EXPECT_TRUE(AllSeeBomb(PlantBombStatus::Hold, b));
}

TEST_F(PlantBomb, TwoAttackersAtTheBombOneCarriesIt) {
    Start(4);
    const int b2 = OfTeam(h, TeamID::TeamB, b);
    ASSERT_GE(b2, 0);
    const glm::vec3 at = Bomb(h, b)->transform().position();
    Walk(b, at);
    Walk(b2, at + glm::vec3(0.3f, 0, 0));
    // Either player may win the race, so both outcomes pass. What may not happen is clients naming
    // different carriers, as each AllSeeBomb call wants one owner everywhere.
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeBomb(PlantBombStatus::Hold, b) || AllSeeBomb(PlantBombStatus::Hold, b2); }));
    h.Run(1);
    EXPECT_TRUE(AllSeeBomb(PlantBombStatus::Hold, b) || AllSeeBomb(PlantBombStatus::Hold, b2));
}

TEST_F(PlantBomb, TheCarrierFallsAndTheBombLiesWhereHeFell) {
    Start(2);
    PickUp(b);
    const glm::vec3 away = Bomb(h, b)->transform().position() + glm::vec3(5, 0, 0);
    Walk(b, away);
    // Gives the move time to reach the other client before the kill, which is dealt from there.
    h.Run(0.5);
    Kill(h, a, b);
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeBomb(PlantBombStatus::Dropped); }));
    // The bomb was picked up 5 units from `away`, so one left lying at its old place would miss
    // the 1.5 limit.
    for (int i : {0, 1}) EXPECT_LT(glm::distance(Bomb(h, i)->transform().position(), away), 1.5f);
}

TEST_F(PlantBomb, TheMasterLeavingMidRoundOrBetweenRoundsDoesNotStopTheMatch) {
    Start(3);
    // Mid-round, with the bomb planted by someone who is not the master.
    const int master = IsMasterClient(h, 0) ? 0 : IsMasterClient(h, 1) ? 1 : 2;
    int planter = -1;
    for (int i = 0; i < 3; ++i)
        if (i != master && Own(h, i)->team == TeamID::TeamB) planter = i;
    // Dropping the master must not drop the planter too. Which player gets which team is not set
    // here, so the test skips when no suitable planter exists.
    if (planter < 0) GTEST_SKIP() << "the only attacker is the master";
    Plant(planter);
    h.DropClient(master);
    // The new master lets the bomb go off and starts the next round.
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeWins(0, 1); }, int(PlantingBomb::kBlastAfter * 30 + 120)));
    // Between rounds the new master leaves too: the last one starts the round from "sstat".
    int next = -1;
    for (int i = 0; i < 3; ++i)
        if (h.alive(i) && IsMasterClient(h, i)) next = i;
    ASSERT_GE(next, 0);
    // The second drop happens only if the new master is still between rounds; otherwise the test
    // goes on with two clients and checks the same round number.
    if (Status(h, next) == PBSessionStatus::Finished) {
        h.DropClient(next);
    }
    WaitNextRound();
    for (int i = 0; i < 3; ++i)
        if (h.alive(i)) {
            // One round has been finished, so the count must have gone on to 2 and not begun again
            // with a new master.
            EXPECT_EQ(Manager(h, i)->round(), 2);
        }
}

}  // namespace

namespace {

// Needs the client's game window to exist, as it is dereferenced unchecked; the test calls it only
// after Start.
PlantBombWidget* Panel(MatchHarness& h, int i) {
    return Read(h, i, [] { return GameWindow::instance.get()->plantBombWidget(); });
}

TEST_F(PlantBomb, ThePanelShowsEachSideItsTaskTheClockTheCarryTheBlastAndOurDefuse) {
    Start(2);
    h.Step(2);
    EXPECT_EQ(Panel(h, a)->instructionsShown(), "defend");
    EXPECT_EQ(Panel(h, b)->instructionsShown(), "attack");
    EXPECT_FALSE(Panel(h, a)->waitingShown());
    h.Run(4);
    EXPECT_EQ(Panel(h, a)->instructionsShown(), "") << "the task goes after 3.5 s";
    const std::string clock = Read(h, a, [] { return GameWindow::instance.get()->frags()->clockText(); });
    // Two readings pass because the exact step at which Start returns can fall on either side of a
    // full second.
    EXPECT_TRUE(clock == "02:25" || clock == "02:24") << clock;

    PickUp(b);
    h.Step(2);
    EXPECT_TRUE(Panel(h, b)->deliverShown());
    EXPECT_FALSE(Panel(h, a)->deliverShown());
    Walk(b, Bomb(h, b)->BombPlantZones[0].BombPlantPoint);
    Hold(b, true);
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeBomb(PlantBombStatus::Planted); }, 200));
    Hold(b, false);
    h.Step(2);
    for (int i : {a, b}) {
        EXPECT_FALSE(Panel(h, i)->deliverShown()) << i;
        const std::string blast = Panel(h, i)->blastText();
        EXPECT_TRUE(blast == "42" || blast == "41" || blast == "40") << i << ": " << blast;
    }
    // Our own defuse shows its progress; the other side sees none.
    Walk(a, Bomb(h, a)->transform().position());
    Hold(a, true);
    // 3.1 s of a 10 s defuse is about 31%, so the shown value may lie a little below or above 30.
    h.Run(3.1);
    const std::string percent = Panel(h, a)->defuseText();
    EXPECT_TRUE(percent == "27%" || percent == "30%" || percent == "33%") << percent;
    EXPECT_EQ(Panel(h, b)->defuseText(), "");
    Hold(a, false);
    h.Run(1);
    EXPECT_EQ(Panel(h, a)->defuseText(), "") << "let go: the panel slides away";
    // The blast: both see team B's round win.
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeWins(0, 1); }, int(PlantingBomb::kBlastAfter * 30)));
    // The score has just arrived; these steps let the widgets take it up before their texts are
    // read.
    h.Step(2);
    for (int i : {a, b}) {
        EXPECT_EQ(Panel(h, i)->roundWinShown(), "TeamB") << i;
        EXPECT_EQ(Panel(h, i)->blastText(), "") << i;
        EXPECT_EQ(Read(h, i, [] { return GameWindow::instance.get()->frags()->countText(); }), "0 : 1") << i;
    }
    // The round banner goes away by itself, without any input from the player.
    h.Run(4);
    EXPECT_EQ(Panel(h, a)->roundWinShown(), "");
}

}  // namespace
