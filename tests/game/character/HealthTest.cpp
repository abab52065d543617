/*
 * Plays out damage, death, scoring, respawn and healing between clients of one harness. A hit
 * starts on the attacker's copy of the victim and goes to the client that owns the victim, which
 * decides the outcome and tells the others; the tests therefore act inside As for one client and
 * wait until AllSee finds the result everywhere. Hits close together are gathered into one, so
 * tests call Settle where two hits must count separately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRoot.h"
#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"
#include "net/client/NetworkView.h"

using namespace game;

using namespace scenario;

namespace {

// Client `attacker`'s character shoots client `victim`'s, as a bullet would.
void Shoot(MatchHarness& h, int attacker, int victim, float damage) {
    // The damage receiver is the one on the attacker's own copy of the victim, and the view id
    // names the attacker for the credit.
    h.As(attacker, [&] { SeenBy(h, attacker, victim)->health().rootReceiver()->Damage(damage, Own(h, attacker)->viewId()); });
}

// A quiet spell longer than the receivers' gathering window.
void Settle(MatchHarness& h) { h.Run(0.6); }

// Quick team fight: clients 0 and 2 play for team A, client 1 for team B.
class Health : public ::testing::Test {
protected:
    MatchHarness h;
    void Start(int clients) {
        ASSERT_TRUE(Gather(h, clients, GameMode::TeamFight));
        // The tests rely on client 1 being the enemy of client 0, since team mates cannot hurt
        // each other.
        ASSERT_EQ(Own(h, 1)->team, TeamID::TeamB);
    }
};

TEST_F(Health, DamageGoesThroughArmorAndEveryClientSeesTheResult) {
    Start(2);
    // The owner announces its own hit points and armor, here 100 and 30, because others are not
    // allowed to send this call.
    h.As(1, [&] { Own(h, 1)->view()->Rpc("UpdateHP_R", net::RpcTarget::All, uint8_t(100), uint8_t(30)); });
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.armor == 30; }); }));

    // Armor takes the whole hit: 30 - 20 = 10, and the hit points stay at 100.
    Shoot(h, 0, 1, 20);
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.armor == 10; }); }));
    EXPECT_EQ(SeenBy(h, 0, 1)->health().playerInfo.hp, 100);
    Settle(h);
    // The remaining 10 armor absorbs its share and the other 30 goes through: 100 - 30 = 70.
    Shoot(h, 0, 1, 40);
    ASSERT_TRUE(h.StepUntil([&] {
        return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 70 && c.health().playerInfo.armor == 0; });
    }));
}

TEST_F(Health, ADeathIsCreditedOnceOnEveryClientToTheKillerAndTheAssistant) {
    Start(3);
    std::vector<int> deaths(3, 0);
    // The handler copies i, because it runs long after the loop has moved on, and counts deaths
    // per client.
    for (int i = 0; i < 3; ++i)
        h.As(i, [&, i] { GameController::PlayerKilled->Subscribe([&deaths, i](const PlayerRef&) { ++deaths[i]; }); });

    // 60 and 45 together pass 100 but neither kills alone, so the first shooter earns an assist
    // and the second the kill.
    Shoot(h, 2, 1, 60);  // the assistant first
    Settle(h);
    Shoot(h, 0, 1, 45);  // then the killing hit
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return !c.IsAlive(); }); }));
    Settle(h);
    Shoot(h, 2, 1, 30);  // a dead character takes no more hits
    h.Run(1.0);

    EXPECT_EQ(deaths, (std::vector<int>{1, 1, 1}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CharacterMotor& killer = *SeenBy(h, i, 0);
        const CharacterMotor& assistant = *SeenBy(h, i, 2);
        const CharacterMotor& victim = *SeenBy(h, i, 1);
        EXPECT_EQ(killer.scoring().fragsCount, 1);
        EXPECT_EQ(killer.scoring().score, 10);
        EXPECT_EQ(assistant.scoring().killAssistsCount, 1);
        EXPECT_EQ(assistant.scoring().score, 5);
        EXPECT_EQ(assistant.scoring().fragsCount, 0);
        EXPECT_EQ(victim.scoring().deathCount, 1);
        EXPECT_EQ(victim.health().LastKiller.get(), &killer);
        // Killer and assistant are both in team A, so its score is 10 + 5 = 15.
        EXPECT_EQ(Controller(h, i)->teamScores.TeamAScore, 15);
        EXPECT_EQ(Controller(h, i)->teamScores.TeamBScore, 0);
    }

    // The continue button comes with the death and can be used 3 seconds after it; then
    // the victim is back with full hit points everywhere and its killer forgotten.
    engine::Button* respawn = engine::UIRoot::Of(h.client(1).app()).Find<engine::Button>("respawn");
    ASSERT_TRUE(respawn);
    EXPECT_TRUE(respawn->IsVisibleInHierarchy());
    EXPECT_FALSE(respawn->IsInteractable());
    // The 0.6 s and 1.0 s run since the death kept the button locked at about 1.6 s; another 1.5 s
    // passes the 3 second mark.
    h.Run(1.5);
    EXPECT_TRUE(respawn->IsInteractable());
    h.As(1, [&] { respawn->Click(); });
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 100; }); }));
    EXPECT_FALSE(SeenBy(h, 0, 1)->health().LastKiller);
    // Cleared with the respawn, so damage from the last life cannot earn an assist in the next.
    EXPECT_TRUE(Own(h, 1)->health().damagers.empty());
    h.Step();
    EXPECT_FALSE(respawn->IsVisibleInHierarchy());
}

TEST_F(Health, KillingAPlayerWhoKilledYouThreeTimesIsRevengeOnce) {
    Start(2);
    int revenges = 0;
    Own(h, 1)->scoring().Revenge.Subscribe([&](CharacterMotor* on) {
        // Character pointers differ between clients, so the expected one is client 1's own copy of
        // client 0's character.
        EXPECT_EQ(on, SeenBy(h, 1, 0));
        ++revenges;
    });
    // 150 kills from full health in one hit. Respawn is called directly, without the button and
    // its delay, and Settle lets the next hit go out at once.
    auto kill = [&](int killer, int victim) {
        Shoot(h, killer, victim, 150);
        ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, victim, [](auto& c) { return !c.IsAlive(); }); }));
        h.As(victim, [&] { Own(h, victim)->health().Respawn(); });
        ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, victim, [](auto& c) { return c.IsAlive(); }); }));
        Settle(h);
    };
    kill(0, 1);
    kill(0, 1);
    kill(1, 0);
    EXPECT_EQ(revenges, 0) << "twice is not yet";
    // This is the third death at client 0's hands. The kill in between did not clear the count of
    // two, or the next one would not be revenge.
    kill(0, 1);
    kill(1, 0);
    EXPECT_EQ(revenges, 1);
    kill(1, 0);
    EXPECT_EQ(revenges, 1) << "the count starts again";
    EXPECT_EQ(SeenBy(h, 0, 1)->scoring().fragsCount, 3);
    EXPECT_EQ(SeenBy(h, 1, 0)->scoring().deathCount, 3);
}

TEST_F(Health, APeriodsEndResetsTheCountersAndPlayingAgainBringsTheDeadBack) {
    Start(2);
    Shoot(h, 0, 1, 150);
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 0, [](auto& c) { return c.scoring().fragsCount == 1; }); }));
    for (int i = 0; i < 2; ++i) h.As(i, [&] { Controller(h, i)->MatchTimeEnded(); });
    // The reset comes some time after the period's end: at 0.3 s the old numbers must still stand,
    // and later they go to zero without a further call.
    h.Run(0.3);
    EXPECT_EQ(SeenBy(h, 1, 0)->scoring().fragsCount, 1) << "the tables still show the period that ended";
    ASSERT_TRUE(h.StepUntil([&] {
        return AllSee(h, 0, [](auto& c) { return c.scoring().fragsCount == 0 && c.scoring().score == 0; }) &&
               AllSee(h, 1, [](auto& c) { return c.scoring().deathCount == 0; });
    }));
    // Resetting the counters does not revive anyone; the dead player returns through the play
    // again click.
    EXPECT_FALSE(SeenBy(h, 1, 1)->IsAlive());
    h.As(1, [&] { Controller(h, 1)->OnClickPlayAgain(); });
    EXPECT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 100; }); }));
}

TEST_F(Health, TeamMatesCannotHurtEachOther) {
    Start(3);
    Shoot(h, 0, 2, 50);
    // Nothing is expected to change, so the test allows a full second for a wrong hit to arrive.
    h.Run(1.0);
    EXPECT_TRUE(AllSee(h, 2, [](auto& c) { return c.health().playerInfo.hp == 100; }));
}

TEST_F(Health, DamageThatTheSenderCannotVouchForIsDropped) {
    Start(3);
    const int32_t innocent = Own(h, 0)->viewId();
    // Client 2 is the victim's enemy and not the master, so these calls are dropped for what they
    // claim, not by the team rule. They go to the view directly, past the damage receivers.
    h.As(2, [&] {
        net::NetworkView* victim = SeenBy(h, 2, 1)->view();
        const auto owner = net::RpcRecipient::Player(victim->ownerActor());
        victim->Rpc("DamageRPC", owner, int16_t(50), innocent);   // someone else's shot
        victim->Rpc("DamageRPC", owner, int16_t(50), int32_t(0)); // nobody's, but not the master
        victim->Rpc("DamageRPC", owner, int16_t(50), int32_t(-1));
        victim->Rpc("UpdateHP_R", net::RpcTarget::All, uint8_t(0), uint8_t(0));  // only the owner says this
    });
    h.As(0, [&] {
        net::NetworkView* victim = SeenBy(h, 0, 1)->view();
        // The attacker id is the sender's own here, so the zero amount is the sole ground for
        // refusal.
        victim->Rpc("DamageRPC", net::RpcRecipient::Player(victim->ownerActor()), int16_t(0), innocent);
    });
    h.Run(1.0);
    EXPECT_TRUE(AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 100 && c.IsAlive(); }));
    // The refusals are logged on client 1, because the victim's owner is the one that judges
    // incoming damage.
    EXPECT_TRUE(h.client(1).app().log().Contains("is not the sender's"));
    EXPECT_TRUE(h.client(1).app().log().Contains("not positive"));

    // The master (client 0) may hurt from nobody, as a damage zone does.
    h.As(0, [&] {
        net::NetworkView* victim = SeenBy(h, 0, 1)->view();
        victim->Rpc("DamageRPC", net::RpcRecipient::Player(victim->ownerActor()), int16_t(25), int32_t(0));
    });
    EXPECT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 75; }); }));
}

TEST_F(Health, MedicineHealsOncePerCooldownAndNeverPastFull) {
    Start(2);
    CharacterMotor* me = Own(h, 1);
    me->supplies.medicine = 3;
    h.As(1, [&] { me->health().rootReceiver()->Damage(70, 0); });  // a fall of its own: from nobody
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 30; }); }));

    h.As(1, [&] { me->health().ApplyMedicine(); });
    h.Run(1.0);
    h.As(1, [&] { me->health().ApplyMedicine(); });  // within 2 s of the first: nothing
    // One dose heals 50, from 30 to 80. Had the second use counted, the victim would be at 100
    // with one medicine left.
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 80; }); }));
    h.Run(0.5);
    EXPECT_EQ(me->supplies.medicine, 2);
    EXPECT_EQ(SeenBy(h, 0, 1)->health().playerInfo.hp, 80);

    // 1.0 + 0.5 + 1.0 s have now passed since the first dose, beyond the 2 s cooldown. The next
    // one is capped: 80 + 50 gives 100.
    h.Run(1.0);
    h.As(1, [&] { me->health().ApplyMedicine(); });
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 100; }); }));
    EXPECT_EQ(me->supplies.medicine, 1);
    // Waits out the cooldown again, so that full health alone explains why the last dose is not
    // used.
    h.Run(2.5);
    h.As(1, [&] { me->health().ApplyMedicine(); });  // full: nothing used
    EXPECT_EQ(me->supplies.medicine, 1);
}

}  // namespace
