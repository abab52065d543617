/*
 * Drives guns from trigger to result and checks ammunition spent, hits dealt and shots handed on
 * for sending. Carried guns go through a PlayerWeaponManager: Hold selects one, aims it and waits
 * out the draw, after which the tests press and release the trigger. Mounted guns are built
 * straight onto an object whose TestMount is their delegate, so a call to PushBullet ends up in
 * its lists. Most counts are read from the magazine, so a test has to know whether a reload can
 * happen while it measures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CombatFixture.h"
#include "engine/core/ObjectPools.h"
#include "engine/core/Transform.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/CloseRangeWeapons.h"
#include "game/combat/GunBuilder.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/combat/SyncShootGuns.h"

using namespace game;

namespace {

// A carrier for mounted guns: writes down what its gun asks it to send.
class TestMount : public engine::Component, public IShootable, public IIShootableThrowable {
public:
    // One recorded request. The last field holds the time argument for a push and the strength for
    // a throw.
    struct Shot {
        glm::vec3 pos, rot;
        float value;
    };
    std::vector<Shot> pushes, throws;
    void StartShoot(float) override {}
    // Counted because a gun may release its own trigger through its delegate, as the arm launcher
    // does after a throw.
    void StopShooting() override { ++stops; }
    void PushBulletForRPC(glm::vec3 pos, glm::vec3 rot, float t) override { pushes.push_back({pos, rot, t}); }
    void ThrowBulletForRPC(glm::vec3 pos, glm::vec3 rot, float s) override { throws.push_back({pos, rot, s}); }
    int stops = 0;
};

// A shooter alone (no room): its own client decides everything.
class WeaponChain : public CombatTest {
protected:
    // Made anew in SetUp for each test, with view id 5, the id its hits are credited to.
    PlayerWeaponManager* shooter = nullptr;
    void SetUp() override {
        Wall({0, -0.5f, 0}, {60, 1, 60});
        engine::GameObject* o = Object("Shooter", {0, 0, 0});
        o->AddComponent<net::NetworkView>(5);
        shooter = o->AddComponent<PlayerWeaponManager>();
        Step();
    }
    // Returns once the gun can fire. Without the wait, the draw would eat into the times measured
    // by the tests. Selecting an id held before gives back the same gun, not a fresh one.
    BaseWeaponScript* Hold(const std::string& id) {
        shooter->SelectWeapon(id);
        Step();
        BaseWeaponScript* gun = shooter->currentWeapon();
        EXPECT_TRUE(gun && gun->id() == id);
        // Aim straight ahead at the floor far off.
        shooter->bulletTargetPoint = {0, 1.2f, 30};
        shooter->hasBulletTargetPoint = true;
        Run(0.5);  // past the draw
        return gun;
    }
    // Shots since the magazine held the given number: from 30 down to 27 is 3. A reload in between
    // raises ammo again and spoils the result, so use it over spans without one.
    int Fired(BaseWeaponScript* gun, int before) const { return before - gun->ammo; }

    TestMount* mount = nullptr;
    // The view and both delegates are set while the gun is being put together, and it is switched
    // on last, so its first frame already finds them.
    BaseWeaponScript* Mounted(const std::string& id) {
        engine::GameObject* o = Object("Mount", {0, 1, 0});
        o->AddComponent<net::NetworkView>(6);
        mount = o->AddComponent<TestMount>();
        BaseWeaponScript* gun = BuildGun(*o, *Arsenal::Get().Find(id));
        gun->parentNetworkView = engine::Ref<net::NetworkView>(o->GetComponent<net::NetworkView>());
        gun->shootRPCDelegate = mount;
        gun->throwRPCDelegate = mount;
        gun->gameObject().SetActive(true);
        Step();
        return gun;
    }
};

TEST_F(WeaponChain, AShotCycleGunFiresOncePerPressUnlessAutoShootHoldsIt) {
    BaseWeaponScript* pistol = Hold("Pistol");
    shooter->StartShoot(0);
    Run(2.0);
    // The magazine starts full here, so its maximum serves as the earlier count.
    EXPECT_EQ(Fired(pistol, pistol->MAX_AMMO), 1);  // held two seconds: one cycle
    shooter->StopShooting();
    shooter->autoShoot = true;
    // The first press has already spent a round, so this part counts from what is left.
    const int before = pistol->ammo;
    shooter->StartShoot(0);
    Run(1.5);
    const float cycle = pistol->def->attack.seconds;
    // Shots come once per attack cycle: a cycle of 0.5 s would give 3 in 1.5 s, and the tolerance
    // would then accept 2 to 4.
    EXPECT_NEAR(Fired(pistol, before), 1.5f / cycle, 1.5f);  // auto-shoot keeps attacking
}

TEST_F(WeaponChain, AnAutomaticGunFiresAtItsClipsPaceWhileHeldAndStopsOnRelease) {
    BaseWeaponScript* ak = Hold("AK");
    shooter->StartShoot(0);
    Run(1.0);
    const int fired = Fired(ak, ak->MAX_AMMO);
    // The trigger is held for exactly one second, so the count can be compared directly with a
    // rate per second.
    EXPECT_NEAR(fired, ak->def->ShotsPerSecond(), 2.0f);
    shooter->StopShooting();
    Run(0.5);
    // Half a second after the release the count must not have moved.
    EXPECT_EQ(Fired(ak, ak->MAX_AMMO), fired);
    EXPECT_EQ(shooter->shotsSinceSpawn, fired);
}

TEST_F(WeaponChain, AnEmptyMagazineReloadsAndFiringResumesWhileTheTriggerIsHeld) {
    BaseWeaponScript* ak = Hold("AK");
    // Two rounds are gone well within the half second below, which leaves the gun in its reload
    // with the trigger still held.
    ak->ammo = 2;
    shooter->StartShoot(0);
    Run(0.5);
    EXPECT_TRUE(ak->isReloading);
    EXPECT_EQ(ak->ammo, 0);
    // The extra 0.3 s leaves room for a few shots after the refill. They show up as a magazine
    // that is no longer full.
    Run(ak->def->reload.seconds + 0.3);
    EXPECT_FALSE(ak->isReloading);
    EXPECT_LT(ak->ammo, ak->MAX_AMMO);  // firing again by itself
    EXPECT_TRUE(shooter->isNowShooting());
}

TEST_F(WeaponChain, AFullMagazineDoesNotReloadAndAReloadRefillsIt) {
    BaseWeaponScript* ak = Hold("AK");
    shooter->Reload();
    EXPECT_FALSE(ak->isReloading);
    ak->ammo = 5;
    shooter->Reload();
    EXPECT_TRUE(ak->isReloading);
    shooter->StartShoot(0);  // refused while reloading
    EXPECT_FALSE(shooter->isNowShooting());
    Run(ak->def->reload.seconds + 0.2);
    // Still full 0.2 s after the reload, so the press refused above was not remembered and fired
    // later.
    EXPECT_EQ(ak->ammo, ak->MAX_AMMO);
}

TEST_F(WeaponChain, TheShotgunFiresEveryMuzzleForOneShotOfAmmunition) {
    BaseWeaponScript* shotgun = Hold("Shotgun");
    const int pellets = int(shotgun->def->muzzles.size());
    const int tracersBefore = app_.pools().CountActive(pool_->GunBulletPrefab);
    shooter->StartShoot(0);
    // Kept this short so that the tracers are still active when counted.
    Step(2);
    EXPECT_EQ(Fired(shotgun, shotgun->MAX_AMMO), 1);
    // One round is spent, but a tracer leaves each muzzle.
    EXPECT_EQ(app_.pools().CountActive(pool_->GunBulletPrefab) - tracersBefore, pellets);
}

TEST_F(WeaponChain, SwitchingBackReusesTheGunWithItsAmmunition) {
    BaseWeaponScript* ak = Hold("AK");
    ak->ammo = 7;
    Hold("Pistol");
    // The gun put away is switched off, not destroyed, which is why the same pointer and its 7
    // rounds come back below.
    EXPECT_FALSE(ak->gameObject().activeSelf());
    EXPECT_EQ(Hold("AK"), ak);
    EXPECT_EQ(ak->ammo, 7);
    shooter->CreateWeaponRPC(250);  // past the end: the first gun, and that index is kept
    EXPECT_EQ(shooter->CurrentWeaponIndex, 0);
}

TEST_F(WeaponChain, TheFlameThrowerBurnsATargetOncePerPush) {
    BaseWeaponScript* flame = Hold("FlameThrower");
    HitLog* target = Dummy("target", {0, 1.2f, 4}, 9);
    // Replaces the far aim point set by Hold, so the flame goes through the target 4 m ahead.
    shooter->bulletTargetPoint = {0, 1.2f, 4};
    shooter->StartShoot(0);
    Run(1.0);
    shooter->StopShooting();
    const int pushes = Fired(flame, flame->MAX_AMMO);
    ASSERT_GT(pushes, 3);
    // One push costs one unit of ammunition and must hurt the target once, so the two counts
    // agree.
    EXPECT_EQ(int(target->hits.size()), pushes);
    EXPECT_FLOAT_EQ(target->hits[0].first, flame->gunInfo.damage());
    EXPECT_FALSE(dynamic_cast<FlameThrowerGun*>(flame)->flameShown());
}

TEST_F(WeaponChain, AMeleeStrikeHurtsOnlyWhatHasANetworkViewOfItsOwn) {
    Hold("BoxingGloves");
    // Both boxes stand 0.9 m ahead, within reach of the same strike. They differ in the id: 0 for
    // this one, 9 for the enemy.
    HitLog* wall = Dummy("crate", {0, 1.2f, 0.9f}, 0, glm::vec3(0.4f));
    HitLog* enemy = Dummy("enemy", {0.5f, 1.2f, 0.9f}, 9, glm::vec3(0.4f));
    shooter->StartShoot(0);
    Run(0.6);
    EXPECT_TRUE(wall->hits.empty());
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_FLOAT_EQ(enemy->hits[0].first, Arsenal::Get().Find("BoxingGloves")->damagePerHit);
    EXPECT_EQ(enemy->hits[0].second, 5);
}

TEST_F(WeaponChain, ASecondGrenadeThrowWaitsForTheFirst) {
    Hold("Pistol");
    const int count = shooter->grenadesCount;
    shooter->ThrowGrenade(BulletType::Grenade);
    // Called before any frame has passed, so the first throw is still under way. The call is
    // dropped, not queued: the count goes down by one, not two.
    shooter->ThrowGrenade(BulletType::Grenade);
    EXPECT_TRUE(shooter->throwingGrenade());
    Run(1.0);
    EXPECT_FALSE(shooter->throwingGrenade());
    EXPECT_EQ(shooter->grenadesCount, count - 1);
    EXPECT_TRUE(shooter->currentWeapon()->gameObject().activeSelf());  // shown again after the throw
}

TEST_F(WeaponChain, ATurretFiringEveryMuzzleSpendsOneRocketEach) {
    BaseWeaponScript* turret = Mounted("MissileTurret");
    ASSERT_EQ(turret->muzzleCount(), 3);
    turret->PushBullet();
    // A single PushBullet fires all three muzzles and spends a round for each, unlike the shotgun,
    // which spends one for the lot.
    EXPECT_EQ(turret->ammo, turret->MAX_AMMO - 3);
    EXPECT_EQ(mount->pushes.size(), 3u);
}

TEST_F(WeaponChain, AMountedGunByQueueAlternatesItsTwoMuzzles) {
    BaseWeaponScript* mg = Mounted("MountedMG");
    for (int i = 0; i < 6; ++i) mg->PushBullet();
    ASSERT_EQ(mount->pushes.size(), 6u);
    // The mount does not move during the test, so positions read after the shots still match the
    // recorded ones. Even shots belong to the first muzzle and odd ones to the second.
    const glm::vec3 m0 = mg->MuzzlePosition(0), m1 = mg->MuzzlePosition(1);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(glm::length(mount->pushes[size_t(i)].pos - (i % 2 ? m1 : m0)), 0, 1e-4) << i;
}

TEST_F(WeaponChain, TheArmLauncherThrowsAtThirteenAfterAFullHoldAndFiveAfterATap) {
    engine::GameObject* o = Object("Arm", {0, 1, 0});
    o->AddComponent<net::NetworkView>(7);
    mount = o->AddComponent<TestMount>();
    BaseWeaponScript* arm = BuildGun(*o, *Arsenal::Get().Find("ArmLauncher"));
    arm->parentNetworkView = engine::Ref<net::NetworkView>(o->GetComponent<net::NetworkView>());
    arm->shootRPCDelegate = mount;
    arm->throwRPCDelegate = mount;
    arm->gameObject().SetActive(true);
    Step();
    for (float hold : {1.0f, 0.0f}) {
        // The hold time is passed in as a value, so no simulated time has to run: 1 gives the
        // strength 13 and 0 gives 5.
        arm->StartShooting(hold);
        arm->PushBullet();
    }
    ASSERT_EQ(mount->throws.size(), 2u);
    EXPECT_FLOAT_EQ(mount->throws[0].value, 13);
    EXPECT_FLOAT_EQ(mount->throws[1].value, 5);
    EXPECT_EQ(mount->stops, 2);  // each throw lets go of the trigger
}

}  // namespace

namespace {

TEST_F(WeaponChain, ABattleRoyaleDeathDropsTheFoundGunsButNotTheDefaultAndGrenadesOnlyAboveThree) {
    // Alone here there is no catalogue: every found gun is off the list, so nothing to drop.
    shooter->OnFindedGun("AK");
    EXPECT_TRUE(shooter->GetDropGuns().empty());
    shooter->grenadesCount = 4;
    // Three grenades are held back: 4 - 3 = 1 is dropped, and with exactly 3 nothing is.
    EXPECT_EQ(shooter->GetDropGrenades(), 1);
    shooter->grenadesCount = 3;
    EXPECT_EQ(shooter->GetDropGrenades(), 0);
    EXPECT_TRUE(PlayerWeaponManager::DropLootOffsets(0).empty());
    EXPECT_EQ(PlayerWeaponManager::DropLootOffsets(5).size(), 5u);
}

}  // namespace
