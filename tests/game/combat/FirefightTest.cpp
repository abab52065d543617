/*
 * Plays whole fights between several clients of one MatchHarness and checks that each client ends
 * up with the same picture of them. Code that touches a client's world runs inside As for that
 * client; input comes from small timed scripts or direct calls on the character, and Step, Run or
 * StepUntil then let messages travel before anything is checked. SeenBy gives one client's view of
 * another's character, so tests can compare the owner's state with the copies. The later fixture
 * adds turning before a shot, and the last test covers found guns and the weapon picker with a
 * single client.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRoot.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/FiringRules.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterScoring.h"
#include "game/combat/WeaponsSetup.h"
#include "game/economy/BoughtFlags.h"
#include "game/economy/DataModel.h"
#include "game/input/WeaponSelectionWidget.h"
#include "net/client/NetworkView.h"

using namespace game;
using namespace scenario;

namespace {

// With viewer equal to owner this is the manager that really fires and spends ammunition; with two
// different clients it is a copy, whose shot counts and magazines need not follow.
PlayerWeaponManager* Weapons(MatchHarness& h, int viewer, int owner) { return WeaponsOf(SeenBy(h, viewer, owner)); }

// The nick name of client `owner`'s player as client `viewer`'s room knows it.
std::string NameOf(MatchHarness& h, int viewer, int owner) {
    std::string name;
    // The lookup has to happen inside the viewer's world, so the result leaves the lambda through
    // a captured local.
    h.As(viewer, [&] { name = SeenBy(h, viewer, owner)->playerName(); });
    return name;
}

// A value read inside client `i`'s world.
template <class F>
auto Read(MatchHarness& h, int i, F read) {
    // decltype only inspects the call, so read runs once, inside As. Its result type must be
    // default-constructible and assignable.
    decltype(read()) value{};
    h.As(i, [&] { value = read(); });
    return value;
}

// Each script line is a time followed by an action, such as "0.3 press fire". A failed ASSERT_TRUE
// leaves only this helper: the failure is recorded, but the calling test runs on.
void Script(MatchHarness& h, int i, const std::string& text) {
    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(i).script().Load(text, errors)) << (errors.empty() ? "" : errors[0]);
}

// Puts client `who`'s character `offset` from client `anchor`'s, by its owner.
void PlaceNear(MatchHarness& h, int who, int anchor, glm::vec3 offset) {
    // The target is worked out from the anchor's own character before entering the other client's
    // world. Only the owner moves its character, and copies elsewhere follow later, which is why
    // callers run the match for a while before they shoot.
    const glm::vec3 at = Own(h, anchor)->transform().position() + offset;
    h.As(who, [&] { Own(h, who)->transform().SetPosition(at); });
}

// A team fight: even clients play for team A, odd ones for team B.
class Firefight : public ::testing::Test {
protected:
    MatchHarness h;
    void Start(int clients) {
        ASSERT_TRUE(Gather(h, clients, GameMode::TeamFight));
        // Checked because every fight here picks its enemies by index: with four clients, 0 and 2
        // are team A, 1 and 3 team B.
        for (int i = 0; i < clients; ++i) ASSERT_EQ(Own(h, i)->team, i % 2 ? TeamID::TeamB : TeamID::TeamA);
        h.Run(0.5);
    }
    // The owner announces its new hp to everyone, then the helper steps the match until each
    // client's view shows it, so a test never goes on with a stale value somewhere.
    void SetHp(int i, uint8_t hp) {
        h.As(i, [&] { Own(h, i)->view()->Rpc("UpdateHP_R", net::RpcTarget::All, hp, uint8_t(0)); });
        ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, i, [&](auto& c) { return c.health().playerInfo.hp == hp; }); }));
    }
};

// Client 0 shoots client 1 dead from 6 m. Client 2 takes no part and shows that a mere onlooker
// reaches the same result.
TEST_F(Firefight, AKillsBWithRealShotsAndEveryClientAgreesOnHpDeathAndFrag) {
    Start(3);
    PlaceNear(h, 1, 0, {0, 0, 6});
    h.Run(1.0);  // the copies catch up
    const std::string b = NameOf(h, 0, 1);
    std::vector<int> numbers(3, 0);  // damage numbers each client floats
    // The handler runs long after its loop pass has ended, so it holds i by value, while the
    // counters are shared by reference.
    for (int i = 0; i < 3; ++i)
        h.As(i, [&, i] { CombatEvents::DamageNumber->Subscribe([&numbers, i](float, glm::vec3) { ++numbers[size_t(i)]; }); });
    // The script never releases the trigger, so the gun keeps firing until the wait below ends.
    Script(h, 0, "0 weapon AK\n0 aim " + b + " body\n0.3 press fire\n");
    const bool died = h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return !c.IsAlive(); }); }, 30 * 10);
    // The shot count and remaining hp tell a gun that never fired from one that fired and missed.
    ASSERT_TRUE(died) << "shots " << Weapons(h, 0, 0)->shotsSinceSpawn << ", B at " << int(SeenBy(h, 1, 1)->health().playerInfo.hp) << " hp";
    // The wait above looks only at whether B is alive; this gives the frag count time to reach the
    // other clients.
    h.Run(0.5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SeenBy(h, i, 1)->health().playerInfo.hp, 0) << "client " << i;
        EXPECT_EQ(SeenBy(h, i, 0)->scoring().fragsCount, 1) << "client " << i;
        EXPECT_EQ(Weapons(h, i, 0)->currentWeapon()->id(), "AK") << "client " << i;
    }
    // Real shots: the shooter's magazine ran down; the copies keep theirs full.
    BaseWeaponScript* gun = Weapons(h, 0, 0)->currentWeapon();
    EXPECT_GT(Weapons(h, 0, 0)->shotsSinceSpawn, 5);
    // The kill may fall in the middle of a reload, so a running reload counts as proof of spent
    // rounds too.
    EXPECT_TRUE(gun->ammo < gun->MAX_AMMO || gun->isReloading);
    EXPECT_EQ(Weapons(h, 1, 0)->currentWeapon()->ammo, Weapons(h, 1, 0)->currentWeapon()->MAX_AMMO);
    // Only the shooter sees the numbers of its hits.
    EXPECT_GT(numbers[0], 0);
    EXPECT_EQ(numbers[1], 0);
    EXPECT_EQ(numbers[2], 0);
}

// One blast must give two separate kills. The second enemy is client 3, because client 2 would be
// on the thrower's team, hence the four clients.
TEST_F(Firefight, AGrenadeThatKillsTwoPlayersCreditsBoth) {
    Start(4);
    PlaceNear(h, 1, 0, {0, 0, 4});
    PlaceNear(h, 3, 0, {0.8f, 0, 4});
    // At 40 hp both victims, standing 0.8 m apart, can die from the same grenade.
    SetHp(1, 40);
    SetHp(3, 40);
    h.Run(1.0);
    std::vector<int> killed(4, 0);
    // Counted per client: each should hear one event for each victim, so 2 in the end.
    for (int i = 0; i < 4; ++i)
        h.As(i, [&, i] { GameController::PlayerKilled->Subscribe([&killed, i](engine::Ref<MatchPlayer>) { ++killed[i]; }); });
    const std::string b = NameOf(h, 0, 1);
    Script(h, 0, "0 aim " + b + " body\n0.2 grenade\n");
    const bool died = h.StepUntil([&] {
        return AllSee(h, 1, [](auto& c) { return !c.IsAlive(); }) && AllSee(h, 3, [](auto& c) { return !c.IsAlive(); });
    }, 30 * 8);
    // On a failure, client 0's log lines that begin with "Grenade" go into the test output; rfind
    // with position 0 matches only at the start of a line. ADD_FAILURE doesn't stop the test, so
    // they are all printed before the assertion below ends it.
    if (!died)
        for (auto& line : h.client(0).app().log().lines())
            if (line.rfind("Grenade", 0) == 0) ADD_FAILURE() << line;
    ASSERT_TRUE(died) << "grenades left " << Weapons(h, 0, 0)->grenadesCount << ", hp " << int(Own(h, 1)->health().playerInfo.hp)
                      << " and " << int(Own(h, 3)->health().playerInfo.hp);
    h.Run(0.5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SeenBy(h, i, 0)->scoring().fragsCount, 2) << "client " << i;
        EXPECT_EQ(killed[size_t(i)], 2) << "client " << i;
    }
    // Two frags for a single grenade: the stock, full at the start, is down by exactly one.
    EXPECT_EQ(Weapons(h, 0, 0)->grenadesCount, Weapons(h, 0, 0)->MAX_GRENADES - 1);
}

// Sends the damage message directly, with no gun involved, once at one point above the cap and
// once at the cap, to pin down on which side the limit itself falls.
TEST_F(Firefight, AForgedDamageCallAboveTheCapIsDropped) {
    Start(2);
    float cap = 0;
    h.As(1, [&] { cap = CharacterHealth::maxDamagePerCall.get(); });
    // The cap must exceed the victim's 100 hp for the second call to kill, and staying below 1000
    // keeps cap + 1 well within int16_t.
    ASSERT_GT(cap, 100);
    ASSERT_LT(cap, 1000);
    h.As(0, [&] {
        net::NetworkView* victim = SeenBy(h, 0, 1)->view();
        // Goes only to the client that owns the victim, which decides whether the damage counts;
        // the last argument names client 0's character as the one dealing it.
        victim->Rpc("DamageRPC", net::RpcRecipient::Player(victim->ownerActor()), int16_t(cap + 1), Own(h, 0)->viewId());
    });
    h.Run(1.0);
    EXPECT_TRUE(AllSee(h, 1, [](auto& c) { return c.health().playerInfo.hp == 100 && c.IsAlive(); }));
    // The refusal is logged by the victim's owner, so client 1's log is searched, not the
    // sender's.
    EXPECT_TRUE(h.client(1).app().log().Contains("above the most any weapon deals"));
    // At the cap it goes through.
    h.As(0, [&] {
        net::NetworkView* victim = SeenBy(h, 0, 1)->view();
        victim->Rpc("DamageRPC", net::RpcRecipient::Player(victim->ownerActor()), int16_t(cap), Own(h, 0)->viewId());
    });
    EXPECT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return !c.IsAlive(); }); }));
}

// Both guns are changed before client 2 exists, so it missed the switches themselves and has to
// get the current guns as part of joining.
TEST_F(Firefight, ALateJoinerSeesEveryonesCurrentGun) {
    Start(2);
    Script(h, 0, "0 weapon RPG\n");
    Script(h, 1, "0 weapon Shotgun\n");
    ASSERT_TRUE(h.StepUntil([&] {
        return Weapons(h, 1, 0)->currentWeapon()->id() == "RPG" && Weapons(h, 0, 1)->currentWeapon()->id() == "Shotgun";
    }));
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(2, GameMode::TeamFight));
    // The characters are awaited first, since the weapon managers below are reached through them.
    ASSERT_TRUE(h.StepUntil([&] { return SeenBy(h, 2, 0) && SeenBy(h, 2, 1); }));
    ASSERT_TRUE(h.StepUntil([&] {
        // On early frames a manager or its current weapon may still be null, so both are checked
        // before any id is read.
        auto* a = Weapons(h, 2, 0);
        auto* b = Weapons(h, 2, 1);
        return a && b && a->currentWeapon() && b->currentWeapon() && a->currentWeapon()->id() == "RPG" &&
               b->currentWeapon()->id() == "Shotgun";
    }));
    // The copies never write the index; their own guns are the same objects after a switch back.
    BaseWeaponScript* rpg = Weapons(h, 1, 0)->currentWeapon();
    Script(h, 0, "0 weapon Pistol\n0.5 weapon RPG\n");
    h.Run(1.5);
    // Compares the object and not its id: a second RPG created by the switch back would have the
    // right id and still fail here.
    EXPECT_EQ(Weapons(h, 1, 0)->currentWeapon(), rpg);
}

// Third person: a shot at someone off to the side first turns the shooter toward them at
// 600 degrees a second, the short way round, and the shot leaves when the turn is done; a
// trigger let go during the turn fires nothing.
class TurnThenFire : public Firefight {
protected:
    // A faces `yaw`, B stands 6 m away in the direction `towards`, A aims at B with the AK.
    void Face(float yaw, float towards) {
        // Sets the scene in a fixed order: match, positions, gun and aim, and the yaw last, so the
        // turn starts from exactly that angle however the character stood after the draw.
        Start(2);
        h.As(0, [&] { ASSERT_EQ(GameController::instance.get()->cameraMode, CameraMode::TPS); });
        const float r = glm::radians(towards);
        // 0 degrees points along +z and 90 along +x, so towards = 180 puts B at (0, 0, -6) from A.
        // These are world directions, independent of A's yaw.
        PlaceNear(h, 1, 0, glm::vec3(std::sin(r), 0, std::cos(r)) * 6.0f);
        h.Run(1.0);  // the copies catch up
        Script(h, 0, "0 weapon AK\n0 aim " + NameOf(h, 0, 1) + " body\n");
        h.Run(0.6);  // past the draw
        h.As(0, [&] { Own(h, 0)->transform().SetEulerAngles({0, yaw, 0}); });
    }
    // Wrapped around zero, so a heading of 190 reads as -170.
    float Yaw() { return FiringRules::WrapDegrees(Own(h, 0)->transform().eulerAngles().y); }
    // Client 0's frame time, used to turn counted frames into seconds.
    float Dt() { return Read(h, 0, [&] { return float(h.client(0).app().time().deltaTime); }); }
    // Reads client 1's copy of A, and so shows what the others have been told and not what A is
    // doing locally.
    bool CopySeesShooting() { return Weapons(h, 1, 0)->isNowShooting(); }
    void Press() { h.As(0, [&] { Own(h, 0)->StartShoot(0); }); }
    void Release() { h.As(0, [&] { Own(h, 0)->StopShooting(); }); }
};

// Follows a half turn frame by frame: no shot and no word to the others until it ends, then both.
TEST_F(TurnThenFire, BehindTheShooterTheTurnTakesHalfASecondsWorthAndEndsInTheShot) {
    Face(0, 180);
    Press();
    int frames = 0;
    float previous = Yaw();
    // The limit of 60 frames keeps a turn that never finishes from hanging the test.
    while (Weapons(h, 0, 0)->isTurningToShoot() && frames < 60) {
        EXPECT_EQ(Weapons(h, 0, 0)->shotsSinceSpawn, 0) << "no shot before the turn ends";
        EXPECT_FALSE(CopySeesShooting()) << "the others hear of the shot only when it starts";
        h.Step();
        ++frames;
        const float now = Yaw();
        // The difference is wrapped because the yaw jumps from 180 to -180 on the way; unwrapped,
        // one small step would look like almost 360 degrees.
        EXPECT_LE(std::abs(FiringRules::WrapDegrees(now - previous)), 600 * Dt() + 0.01f) << "frame " << frames;
        previous = now;
    }
    // 180 degrees at 600 a second: 0.3 s.
    EXPECT_NEAR(frames * Dt(), 0.3, 2 * Dt());
    // A turn counts as done within one degree of its target, so the final yaw may stop that far
    // short.
    EXPECT_LE(std::abs(FiringRules::WrapDegrees(Yaw() - 180)), 1.0f + 1e-3f);
    ASSERT_TRUE(h.StepUntil([&] { return Weapons(h, 0, 0)->shotsSinceSpawn > 0 && CopySeesShooting(); }, 30));
    Release();
    ASSERT_TRUE(h.StepUntil([&] { return !CopySeesShooting(); }, 30));
}

// The short way runs from 170 over 180 to -170, so the absolute yaw never falls below 170. The
// long way would pass through 0 and break the 165 bound.
TEST_F(TurnThenFire, ATurnAcrossTheBackOfTheCircleGoesTheShortWay) {
    Face(170, -170);  // 20 degrees apart across ±180, not 340
    Press();
    int frames = 0;
    while (Weapons(h, 0, 0)->isTurningToShoot() && frames < 60) {
        h.Step();
        ++frames;
        EXPECT_GT(std::abs(Yaw()), 165.0f) << "turned the long way, through " << Yaw();
    }
    // 20 degrees at 600 a second take about 0.033 s; two frames are allowed on top for rounding to
    // whole frames.
    EXPECT_LE(frames * Dt(), 20.0f / 600 + 2 * Dt());
    ASSERT_TRUE(h.StepUntil([&] { return Weapons(h, 0, 0)->shotsSinceSpawn > 0; }, 30));
    Release();
}

TEST_F(TurnThenFire, AStepOfTheStickDuringTheTurnStillEndsInTheShot) {
    Face(0, 150);
    Press();
    h.Step(2);
    // Makes sure the stick really moves during the turn: 150 degrees need 0.25 s, more than the
    // two steps taken.
    ASSERT_TRUE(Weapons(h, 0, 0)->isTurningToShoot());
    Script(h, 0, "0 stick 0 0.3\n");  // starting to walk turns the body anew
    ASSERT_TRUE(h.StepUntil([&] { return Weapons(h, 0, 0)->shotsSinceSpawn > 0; }, 60))
        << "the shot waited for a turn that was replaced";
    Release();
}

// 120 degrees take 0.2 s, so after three steps the turn is still running when the trigger is let
// go.
TEST_F(TurnThenFire, ATriggerLetGoDuringTheTurnFiresNothing) {
    Face(0, 120);
    Press();
    h.Step(3);
    ASSERT_TRUE(Weapons(h, 0, 0)->isTurningToShoot());
    Release();
    // The copy is looked at every frame, since a brief burst of shooting could be over again by
    // the end of the wait.
    for (int i = 0; i < 60; ++i) {
        h.Step();
        ASSERT_FALSE(CopySeesShooting()) << "frame " << i;
    }
    EXPECT_EQ(Weapons(h, 0, 0)->shotsSinceSpawn, 0);
    EXPECT_FALSE(Weapons(h, 0, 0)->isNowShooting());
    EXPECT_EQ(Own(h, 1)->health().playerInfo.hp, 100);
}

}  // namespace


namespace {

TEST(BattleRoyaleWeapons, OnlyTheDefaultGunIsFoundAtTheStartAndFoundGunsAreWhatADeathDrops) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 1, GameMode::BattleRoyalePvP));
    h.Run(0.5);
    PlayerWeaponManager* w = Weapons(h, 0, 0);
    h.As(0, [&] {
        ASSERT_EQ(w->currentWeapon()->id(), w->defaultBattleRoyaleGun);
        // Holds indices into gunPrefabsData, not ids.
        std::vector<int> usable = w->UsableGuns();
        ASSERT_EQ(usable.size(), 1u);  // bought guns do not count in battle royale
        EXPECT_EQ(w->gunPrefabsData[size_t(usable[0])].id(), w->defaultBattleRoyaleGun);
        EXPECT_TRUE(w->GetDropGuns().empty());  // the default gun is never dropped
        w->OnFindedGun("AK");
        w->OnFindedGun("RPG");
        EXPECT_EQ(w->UsableGuns().size(), 3u);
        const std::vector<uint8_t> drop = w->GetDropGuns();
        ASSERT_EQ(drop.size(), 2u);
        // Dropped guns are indices into the data model's PreviewGuns, a different list from the
        // gunPrefabsData used above.
        const DataModel* dm = DataModel::instance.get();
        EXPECT_EQ(dm->PreviewGuns[drop[0]].id, "AK");
        EXPECT_EQ(dm->PreviewGuns[drop[1]].id, "RPG");
    });

    // The HUD's picker lists the found guns only; a gun's button takes it and closes the list.
    auto tap = [&](const std::string& id) {
        // False when the element is missing, can't be used or refuses the click. The step
        // afterwards gives the interface a frame to react before the caller looks at it.
        bool clicked = false;
        h.As(0, [&] {
            auto* b = engine::UIRoot::Get().Find<engine::Selectable>(id);
            clicked = b && b->IsInteractable() && b->Click();
        });
        h.Step();
        return clicked;
    };
    auto shown = [&](const std::string& id) {
        bool visible = false;
        h.As(0, [&] {
            // A missing element counts as hidden, and so does one whose parent is hidden.
            engine::UIElement* e = engine::UIRoot::Get().Find(id);
            visible = e && e->IsVisibleInHierarchy();
        });
        return visible;
    };
    // Marks a gun as bought but never found, so its absence from the list shows that only finding
    // counts in this mode.
    h.As(0, [] { BoughtFlags::Write("Revolver", true); });
    ASSERT_TRUE(tap("weapon_picker"));
    EXPECT_TRUE(shown("weapon_list"));
    EXPECT_TRUE(shown("weapon_" + w->defaultBattleRoyaleGun));
    EXPECT_TRUE(shown("weapon_AK"));
    EXPECT_TRUE(shown("weapon_RPG"));
    EXPECT_FALSE(shown("weapon_Revolver")) << "bought but not found";
    ASSERT_TRUE(tap("weapon_AK"));
    EXPECT_FALSE(shown("weapon_list"));
    ASSERT_TRUE(h.StepUntil([&] { return w->currentWeapon()->id() == "AK"; }));
    h.Step();
    // The picker shows the gun's title, which is compared with the definition and not with the id.
    EXPECT_EQ(Read(h, 0, [&] { return engine::UIRoot::Get().Find<engine::Button>("weapon_picker")->label().text; }),
              Read(h, 0, [&] { return w->currentWeapon()->def->gunInfo.gunTitle; }));
    ASSERT_TRUE(tap("weapon_picker"));
    ASSERT_TRUE(tap("weapon_picker")) << "a second press closes the list";
    EXPECT_FALSE(shown("weapon_list"));
    // The step buttons walk the found guns, round the end.
    ASSERT_TRUE(tap("weapon_next"));
    // Either neighbour will do, because the test doesn't depend on the order of the three guns,
    // only on leaving AK for another found one.
    ASSERT_TRUE(h.StepUntil([&] { return w->currentWeapon()->id() != "AK"; }));
    EXPECT_TRUE(Read(h, 0, [&] {
        const std::string id = w->currentWeapon()->id();
        return id == "RPG" || id == w->defaultBattleRoyaleGun;
    }));
    h.As(0, [&] { WeaponSelectionWidget::instance.get()->SetAmmoCount(7, 30); });
    EXPECT_EQ(Read(h, 0, [] { return engine::UIRoot::Get().Find<engine::Label>("ammo")->text; }), "7/30");
}

}  // namespace
