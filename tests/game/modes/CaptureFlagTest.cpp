/*
 * Plays capture-the-flag matches on two or three clients and checks that they all agree on where
 * each case is, who carries it, the points and the reward. Characters are walked onto cases and
 * bases on their owner's client, and the harness is stepped until every living client shows the
 * same case state. Some tests send the manager's remote calls directly, to see that repeated
 * points and unfounded claims change nothing. Others let a carrier fall, let the master leave or
 * let a player join late, and the last one follows the panel's messages through a case's whole
 * round.
 */
#include <gtest/gtest.h>

#include "game/character/CharacterHealth.h"
#include "game/character/DamageReceiver.h"
#include "game/hud/CaptureFlagWidget.h"
#include "game/hud/FragsWidget.h"
#include "game/modes/CaptureFlag.h"
#include "net/client/NetworkView.h"
#include "tests/game/modes/ModesFixture.h"

using namespace game;
using namespace game::scenario;

namespace {

// Null while the client has no CaptureFlagManager, as for a newcomer whose match is still loading;
// the wait for such a client has to test for it first.
SecretCase* Case(MatchHarness& h, int i, SecretCaseID id) {
    return Read(h, i, [&] {
        CaptureFlagManager* m = CaptureFlagManager::instance.get();
        return m ? m->GetSecretCase(id) : nullptr;
    });
}
CaptureFlagManager* Manager(MatchHarness& h, int i) {
    return Read(h, i, [] { return CaptureFlagManager::instance.get(); });
}

// A capture-the-flag room of `clients` players, the match started on every client.
class CaptureFlag : public ::testing::Test {
protected:
    MatchHarness h;
    // Both stay -1 until Started has looked them up, so they can be used as client numbers only
    // after it.
    int a = -1, b = -1;  // a player of team A and one of team B

    void Start(int clients) {
        ASSERT_TRUE(Gather(h, clients, GameMode::CaptureFlag));
        Started(clients);
    }
    // The match has started on each of the first `clients` clients.
    void Started(int clients) {
        bool ok = h.StepUntil([&] {
            for (int i = 0; i < clients; ++i)
                if (!Manager(h, i) || !Manager(h, i)->isInitialized()) return false;
            return true;
        });
        ASSERT_TRUE(ok);
        a = OfTeam(h, TeamID::TeamA);
        b = OfTeam(h, TeamID::TeamB);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
    }

    // Every living client sees the case in `state`, carried by client `carrier` (-1: nobody).
    bool AllSeeCase(SecretCaseID id, CaseState state, int carrier) {
        // View id 0 stands for nobody here. Ids are compared rather than pointers, because each
        // client has its own object for the same character.
        const int32_t want = carrier < 0 ? 0 : Own(h, carrier)->viewId();
        for (int i = 0; i < h.clientCount(); ++i) {
            if (!h.alive(i)) continue;
            SecretCase* c = Case(h, i, id);
            if (!c || c->caseState != state) return false;
            MatchPlayer* owner = c->currentOwner.get();
            if ((owner ? owner->viewId() : 0) != want) return false;
        }
        return true;
    }

    // Moves the character on its owner's client only; the others learn of it while the harness
    // steps, so callers wait for the result afterwards.
    void Walk(int i, glm::vec3 to) {
        h.As(i, [&] { Own(h, i)->MoveTo(to); });
    }

    // Client `carrier` takes the enemy case and brings it home.
    void CaptureAndSecure(int carrier) {
        const TeamID team = Own(h, carrier)->team;
        // A carrier of team A fetches CaseB and takes it to the start position of CaseA, one of
        // team B does the reverse.
        const SecretCaseID enemy = team == TeamID::TeamA ? SecretCaseID::CaseB : SecretCaseID::CaseA;
        const SecretCaseID own = team == TeamID::TeamA ? SecretCaseID::CaseA : SecretCaseID::CaseB;
        Walk(carrier, Case(h, carrier, enemy)->transform().position());
        // This wait cannot be left out: the case is AtBase with no carrier before it is taken as
        // well as after it is secured, so the last wait would pass at once without a capture.
        ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(enemy, CaseState::Captured, carrier); }));
        Walk(carrier, Case(h, carrier, own)->startPos);
        ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(enemy, CaseState::AtBase, -1); }));
    }
};

TEST_F(CaptureFlag, AWholeMatchEndsAtThreePointsAlikeEverywhereAndTheCountStartsAgain) {
    Start(2);
    const int coinsBefore[2] = {Coins(h, 0), Coins(h, 1)};
    for (int point = 1; point <= 3; ++point) {
        CaptureAndSecure(b);
        ASSERT_TRUE(h.StepUntil([&] {
            // The third point ends the match and the points go back to zero soon after, so a
            // client that already has its outcome counts as done even if its score no longer reads
            // 3.
            for (int i : {0, 1})
                if (Manager(h, i)->teamBscore != point && LastOutcome(h, i).serial == 0) return false;
            return true;
        })) << "point " << point;
    }
    // Both clients show the same final table, each with its own reward, once.
    ASSERT_TRUE(h.StepUntil([&] { return LastOutcome(h, 0).serial == 1 && LastOutcome(h, 1).serial == 1; }));
    for (int i : {0, 1}) {
        const ModeOutcome o = LastOutcome(h, i);
        EXPECT_EQ(o.winner, TeamID::TeamB);
        EXPECT_EQ(o.teamA, 0);
        EXPECT_EQ(o.teamB, 3);
        EXPECT_EQ(o.localWon, i == b);
        EXPECT_EQ(o.coins, i == b ? 10 : 5);
        EXPECT_EQ(o.exp, i == b ? 20 : 10);
        // The table shows it and pays it.
        const auto table = ShownTable(h, i);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->winner, TeamID::TeamB);
        EXPECT_EQ(table->teamScores.TeamBScore, 3);
        EXPECT_EQ(table->reward.coins, o.coins);
        EXPECT_EQ(Coins(h, i), coinsBefore[i] + o.coins);
    }
    // 1.05 s after the win the points read 0 : 0; the next secure counts from there.
    h.Run(0.5);
    for (int i : {0, 1}) EXPECT_EQ(Manager(h, i)->teamAscore + Manager(h, i)->teamBscore, 0);
    // The other team scores this time, so a point left over from the finished match could not pass
    // for the new one.
    CaptureAndSecure(a);
    ASSERT_TRUE(h.StepUntil([&] { return Manager(h, 0)->teamAscore == 1 && Manager(h, 1)->teamAscore == 1; }));
    h.Run(1);
    for (int i : {0, 1}) {
        EXPECT_EQ(LastOutcome(h, i).serial, 1) << "the win was handled once";
        EXPECT_EQ(Coins(h, i), coinsBefore[i] + (i == b ? 10 : 5)) << "and paid once";
    }
}

TEST_F(CaptureFlag, ALateCopyOfTheWinningPointsDoesNotEndTheMatchAgain) {
    Start(2);
    const int master = IsMasterClient(h, 0) ? 0 : 1;
    // Sends the final points, 3 for team A and 0 for team B, straight from the master to all
    // clients, without any case being carried.
    auto sendWin = [&] {
        h.As(master, [&] {
            Manager(h, master)->GetComponent<net::NetworkView>()->Rpc("UpdScoresR", net::RpcTarget::All, uint8_t(3), uint8_t(0));
        });
    };
    sendWin();
    // The second copy comes right behind the first, before the points are reset; the third one
    // below comes after the reset. Neither may give a second outcome.
    sendWin();
    h.Run(2);
    sendWin();  // after the reset to 0 : 0
    h.Run(2);
    for (int i : {0, 1}) {
        EXPECT_EQ(LastOutcome(h, i).serial, 1);
        EXPECT_EQ(LastOutcome(h, i).winner, TeamID::TeamA);
        EXPECT_EQ(Manager(h, i)->teamAscore, 0) << "the late pair is not taken either";
    }
}

TEST_F(CaptureFlag, ForgedSecuresAreRefused) {
    Start(2);
    // Asks the master to count a case as secured, without the client having done anything for it.
    // The short run gives the master time to answer, so that a wrongly accepted claim would show
    // in the checks.
    auto claim = [&](int i, SecretCaseID id) {
        h.As(i, [&] { Manager(h, i)->GetComponent<net::NetworkView>()->Rpc("OnFlagSecuredR", net::RpcTarget::MasterClient, uint8_t(id)); });
        h.Run(0.3);
    };
    // Nobody carries it: nothing to secure.
    claim(a, SecretCaseID::CaseB);
    claim(b, SecretCaseID::CaseA);
    // B carries team A's case far from its base; neither A nor B (away from home) may claim it.
    Walk(b, Case(h, b, SecretCaseID::CaseA)->transform().position());
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(SecretCaseID::CaseA, CaseState::Captured, b); }));
    claim(a, SecretCaseID::CaseA);
    claim(b, SecretCaseID::CaseA);
    for (int i : {0, 1}) {
        // A refused claim must leave both things alone: no team gets a point, and the case stays
        // with its carrier instead of going home.
        EXPECT_EQ(Manager(h, i)->teamAscore + Manager(h, i)->teamBscore, 0);
        EXPECT_EQ(Case(h, i, SecretCaseID::CaseA)->caseState, CaseState::Captured);
    }
    // A player of team A cannot take its own case.
    Walk(a, Case(h, a, SecretCaseID::CaseA)->transform().position() + glm::vec3(0.3f, 0, 0));
    h.Run(1);
    EXPECT_TRUE(AllSeeCase(SecretCaseID::CaseA, CaseState::Captured, b));
}

TEST_F(CaptureFlag, TwoPlayersTouchingACaseAtOnceLeaveOneCarrier) {
    Start(3);
    // Needs two of the three players in team A, because only players of the same team can compete
    // for CaseB; otherwise the test stops at the next line.
    const int a2 = OfTeam(h, TeamID::TeamA, a);
    ASSERT_GE(a2, 0);
    const glm::vec3 at = Case(h, a, SecretCaseID::CaseB)->transform().position();
    // No step runs between the two walks, so both characters reach the case in the same moment.
    Walk(a, at);
    Walk(a2, at + glm::vec3(0.4f, 0, 0));
    ASSERT_TRUE(h.StepUntil([&] {
        // Either player may win, but AllSeeCase asks for the same carrier on every client, so
        // clients that disagree satisfy neither half.
        return AllSeeCase(SecretCaseID::CaseB, CaseState::Captured, a) || AllSeeCase(SecretCaseID::CaseB, CaseState::Captured, a2);
    }));
    h.Run(1);
    EXPECT_TRUE(AllSeeCase(SecretCaseID::CaseB, CaseState::Captured, a) || AllSeeCase(SecretCaseID::CaseB, CaseState::Captured, a2));
}

TEST_F(CaptureFlag, AFallenCarrierDropsTheCaseWhichGoesHomeAfterThirtySeconds) {
    Start(2);
    Walk(b, Case(h, b, SecretCaseID::CaseA)->transform().position());
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(SecretCaseID::CaseA, CaseState::Captured, b); }));
    // Six units from home, far more than the 1.5 allowed below, so a case that went back to its
    // base could not pass for one dropped here.
    const glm::vec3 away = Case(h, b, SecretCaseID::CaseA)->startPos + glm::vec3(6, 0, 0);
    Walk(b, away);
    h.Run(0.5);
    Kill(h, a, b);
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(SecretCaseID::CaseA, CaseState::Dropped, -1); }));
    for (int i : {0, 1}) EXPECT_LT(glm::distance(Case(h, i, SecretCaseID::CaseA)->transform().position(), away), 1.5f);
    // A newcomer sees it lying there with the countdown part run.
    h.Run(10);
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(2, GameMode::CaptureFlag));
    ASSERT_TRUE(h.StepUntil([&] { return Case(h, 2, SecretCaseID::CaseA) && Case(h, 2, SecretCaseID::CaseA)->caseState == CaseState::Dropped; }));
    // The fill follows the 30 seconds of the countdown: ten seconds make about 0.33, hence the 0.3
    // on the next line. The 0.05 allowed between the clients is one and a half seconds. A
    // countdown begun anew for the newcomer would read near 0.
    EXPECT_NEAR(Case(h, 2, SecretCaseID::CaseA)->dropFill(), Case(h, 0, SecretCaseID::CaseA)->dropFill(), 0.05f);
    EXPECT_GT(Case(h, 2, SecretCaseID::CaseA)->dropFill(), 0.3f);
    // About 20 seconds are left, and 30 * 30 steps allow for 30.
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(SecretCaseID::CaseA, CaseState::AtBase, -1); }, 30 * 30));
    for (int i : {0, 1, 2}) EXPECT_LT(glm::distance(Case(h, i, SecretCaseID::CaseA)->transform().position(), Case(h, i, SecretCaseID::CaseA)->startPos), 0.01f);
}

TEST_F(CaptureFlag, TheMatchGoesOnWhenTheMasterLeavesMidCarry) {
    Start(3);
    const int master = IsMasterClient(h, 0) ? 0 : IsMasterClient(h, 1) ? 1 : 2;
    // A carrier who is not the master takes the enemy case; the master leaves.
    int carrier = -1;
    // Takes the last client that is not the master: client 2 if the master is 0 or 1, client 1 if
    // it is 2.
    for (int i = 0; i < 3; ++i)
        if (i != master) carrier = i;
    const TeamID team = Own(h, carrier)->team;
    const SecretCaseID enemy = team == TeamID::TeamA ? SecretCaseID::CaseB : SecretCaseID::CaseA;
    const SecretCaseID own = team == TeamID::TeamA ? SecretCaseID::CaseA : SecretCaseID::CaseB;
    Walk(carrier, Case(h, carrier, enemy)->transform().position());
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(enemy, CaseState::Captured, carrier); }));
    h.DropClient(master);
    ASSERT_TRUE(h.StepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (h.alive(i) && IsMasterClient(h, i)) return true;
        return false;
    }, 900));
    // The change of master must not touch the case: it is still captured, by the same carrier.
    EXPECT_TRUE(AllSeeCase(enemy, CaseState::Captured, carrier));
    Walk(carrier, Case(h, carrier, own)->startPos);
    ASSERT_TRUE(h.StepUntil([&] {
        for (int i = 0; i < 3; ++i) {
            if (!h.alive(i)) continue;
            CaptureFlagManager* m = Manager(h, i);
            // Only the points of the carrier's team are looked at, and every client still in the
            // room must show exactly one.
            if ((team == TeamID::TeamA ? m->teamAscore : m->teamBscore) != 1) return false;
        }
        return true;
    }, 300));
    EXPECT_TRUE(AllSeeCase(enemy, CaseState::AtBase, -1));
}

}  // namespace

namespace {

// Unlike Manager, this dereferences the window without a check, so the client must already be in
// its match.
CaptureFlagWidget* Panel(MatchHarness& h, int i) {
    return Read(h, i, [] { return GameWindow::instance.get()->captureFlagWidget(); });
}
std::string CountShown(MatchHarness& h, int i) {
    return Read(h, i, [] { return GameWindow::instance.get()->frags()->countText(); });
}

TEST_F(CaptureFlag, ThePanelWaitsForASecondPlayerThenTellsEachSideWhatBecomesOfTheCases) {
    // The players are added by hand because Start returns only when the match is running, and the
    // panel of a lone player has to be seen before that.
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(0, GameMode::CaptureFlag));
    h.Run(1);
    EXPECT_TRUE(Panel(h, 0)->waitingShown());
    h.AddClient();  // the second player comes
    ASSERT_TRUE(h.QuickMatch(1, GameMode::CaptureFlag));
    // Also sets a and b, which the messages and the walks below need.
    Started(2);
    h.Run(0.5);
    for (int i : {0, 1}) EXPECT_FALSE(Panel(h, i)->waitingShown()) << i;

    // Each message is worded for the side that reads it.
    auto messages = [&](const char* forB, const char* forA) {
        EXPECT_EQ(Panel(h, b)->messageShown(), forB);
        EXPECT_EQ(Panel(h, a)->messageShown(), forA);
    };
    Walk(b, Case(h, b, SecretCaseID::CaseA)->transform().position());
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(SecretCaseID::CaseA, CaseState::Captured, b); }));
    h.Step(2);
    messages("We_have_take_enemy_case", "Enemy_has_take_our_case");
    // Slot 0 of the panel is the one that shows CaseA.
    for (int i : {0, 1}) EXPECT_EQ(Panel(h, i)->caseState(0), "taken") << i;
    Kill(h, a, b);
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(SecretCaseID::CaseA, CaseState::Dropped, -1); }));
    h.Step(2);
    messages("We_have_drop_enemy_case", "Enemy_has_drop_our_case");
    for (int i : {0, 1}) EXPECT_EQ(Panel(h, i)->caseState(0), "dropped") << i;
    ASSERT_TRUE(h.StepUntil([&] { return AllSeeCase(SecretCaseID::CaseA, CaseState::AtBase, -1); }, 32 * 30));
    h.Step(2);
    messages("Enemy_case_has_returned", "Our_case_has_returned");
    h.Run(4.5);
    messages("", "");  // each message goes after about four seconds

    // Client b was killed to make it drop the case, so it has to be alive again before it can
    // carry one home.
    h.As(b, [&] { Own(h, b)->health().Respawn(); });
    h.Run(1);
    CaptureAndSecure(b);
    h.Step(2);
    messages("We_have_secured_enemy_case", "Enemy_has_secured_our_case");
    // The count reads team A first, so the point for b shows as 0 : 1 on both clients.
    ASSERT_TRUE(h.StepUntil([&] { return CountShown(h, 0) == "0 : 1" && CountShown(h, 1) == "0 : 1"; }));
}

}  // namespace
