/*
 * Fires bullets, missiles and hand grenades through the fixture's pool and checks who is hurt, by
 * how much, under which shooter id, and when effects return to their pools. Small helpers on the
 * test classes spawn a projectile and then set its speed, damage, thrower or strength before the
 * test looks at it. Targets keep their hits as pairs of amount and shooter id. A Dummy shows a hit
 * as soon as it is dealt, whereas a Character gathers damage first, so tests run some simulated
 * time before reading its list. The same wait comes before checks that a Character was not hurt,
 * since an early look would find the list empty either way.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "engine/core/ObjectPools.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/Grenades.h"
#include "game/combat/Projectiles.h"

using namespace game;

namespace {

// Shots fly along +X, so a target's x, less half its thickness and the starting x, is the distance
// flown.
const glm::quat kAlongX = engine::Transform::LookRotation({1, 0, 0});

class GunBulletTest : public CombatTest {
protected:
    // Tests read the hit as soon as this returns, and it carries the damage given here, so it is
    // dealt no earlier than SetDamage. Keep the speed assignment before that call. A null or
    // differently typed result fails the test and comes back as null, which the caller can assert
    // on.
    GunBullet* Fire(glm::vec3 from, glm::quat rotation, float speed, float damage, bool original, int32_t shooter = 5) {
        auto* b = dynamic_cast<GunBullet*>(pool_->CreateBullet(BulletType::GunBullet, from, rotation, shooter, original));
        EXPECT_TRUE(b);
        if (!b) return nullptr;
        b->speed = speed;
        b->SetDamage(damage);
        return b;
    }
};

TEST_F(GunBulletTest, AWallFiftyMetresAwayIsHitInTheFrameOfTheShotAndTheTracerEndsEarly) {
    // The box is 1 m thick and centred at 50.5, so its near face is at x = 50: at 500 m/s that is
    // 0.1 s away.
    Wall({50.5f, 1, 0}, {1, 4, 4});
    HitLog* wall = Dummy("target", {50.5f, 1, 0}, 0, {1, 4, 4});
    GunBullet* b = Fire({0, 1, 0}, kAlongX, 500, 20, true);
    ASSERT_TRUE(b && b->hitSomething());
    ASSERT_EQ(wall->hits.size(), 1u);  // at once, before any frame
    EXPECT_EQ(wall->hits[0], std::make_pair(20.0f, 5));
    // 0.1 s of flight plus a little; the counter runs at twice the frame time.
    int frames = 0;
    while (b->gameObject().activeSelf() && frames < 20) Step(), ++frames;
    // A frame is 0.02 s and the counter gains 0.04 in it: 0.04, 0.08, 0.12. The third frame is the
    // first to pass 0.1 and its small margin. The limit of 20 in the loop ends the test if the
    // tracer stays active.
    EXPECT_EQ(frames, 3);  // ~0.06 s: about half of the flight
}

TEST_F(GunBulletTest, OnlyTheShootersCopyDealsDamageButEveryCopyShowsTheImpact) {
    HitLog* target = Dummy("target", {10, 1, 0});
    // Counts are compared with a starting value, so effects already active in the pool do not
    // matter.
    const int sparksBefore = app_.pools().CountActive(pool_->bulletParticlesPrefab);
    // With original false this plays the copy shown on another client: it must make sparks but
    // deal nothing.
    Fire({0, 1, 0}, kAlongX, 300, 12, false);
    EXPECT_TRUE(target->hits.empty());
    Fire({0, 1, 0}, kAlongX, 300, 12, true);
    EXPECT_EQ(target->hits.size(), 1u);
    // No frame runs between the two shots, so the sparks of both are still active.
    EXPECT_EQ(app_.pools().CountActive(pool_->bulletParticlesPrefab), sparksBefore + 2);
}

TEST_F(GunBulletTest, AHeadShotShowsTheMultipliedNumberToTheShooterOnly) {
    Body b = Character("victim", {10, 0, 0}, 9);
    std::vector<std::pair<float, glm::vec3>> numbers;
    CombatEvents::DamageNumber->Subscribe([&](float v, glm::vec3 at) { numbers.push_back({v, at}); });
    const int bloodBefore = app_.pools().CountActive(pool_->bloodParticlesPrefab);
    // The character stands on y = 0, and a shot at 1.65 m meets its head.
    Fire({0, 1.65f, 0}, kAlongX, 300, 20, false, 5);
    EXPECT_TRUE(numbers.empty());
    Fire({0, 1.65f, 0}, kAlongX, 300, 20, true, 5);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_FLOAT_EQ(numbers[0].first, 40);
    // The number appears where the bullet enters, 0.18 m before the character's axis at x = 10,
    // not at the axis itself.
    EXPECT_NEAR(numbers[0].second.x, 10 - 0.18f, 0.02f);
    // Blood follows the same rule as sparks: both copies show it, though the number came from one.
    EXPECT_EQ(app_.pools().CountActive(pool_->bloodParticlesPrefab), bloodBefore + 2);
    Run(1.0);  // the receiver's gathering window
    ASSERT_EQ(b.health->hits.size(), 1u);
    EXPECT_FLOAT_EQ(b.health->hits[0].first, 40);  // the head doubles it
    EXPECT_EQ(b.health->hits[0].second, 5);
}

TEST_F(GunBulletTest, TheShootersOwnBodyDoesNotStopItsShot) {
    // The body has the same id, 5, as the shot below. That match is what lets the bullet through.
    Body self = Character("shooter", {0, 0, 0}, 5);
    HitLog* target = Dummy("target", {10, 1, 0});
    Fire({-0.5f, 1.2f, 0}, kAlongX, 300, 12, true, 5);  // from behind its own body
    EXPECT_EQ(target->hits.size(), 1u);
    Run(1.0);
    // The wait above matters: damage still being gathered would not be in the list yet, and the
    // check would pass for the wrong reason.
    EXPECT_TRUE(self.health->hits.empty());
}

TEST_F(GunBulletTest, ABulletHoleFollowsAMovingObjectAndLetsGoWhenRecycled) {
    engine::BoxCollider* crate = Wall({10, 1, 0}, {1, 2, 2});
    // The kinematic body marks the crate as something that can move, so the hole is expected to
    // become its child.
    crate->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    Step();
    Fire({0, 1, 0}, kAlongX, 300, 12, true);
    engine::Transform& c = crate->transform();
    // An assertion, because the next line takes the first child.
    ASSERT_EQ(c.children().size(), 1u);
    engine::GameObject& hole = c.children()[0]->gameObject();
    // Taken before the crate moves. If the hole stayed behind, the difference checked below would
    // be 3 m instead of 0.
    const glm::vec3 offset = hole.transform().position() - c.position();
    c.SetPosition(c.position() + glm::vec3(0, 0, 3));
    EXPECT_NEAR(glm::length(hole.transform().position() - c.position() - offset), 0, 1e-4);
    Run(2.0);  // past its 1.5 s
    EXPECT_FALSE(hole.activeSelf());
    // A recycled hole must leave its parent. If it stayed a child, destroying the crate later
    // would destroy a pooled object with it.
    EXPECT_TRUE(c.children().empty());
}

TEST_F(GunBulletTest, AHoleInAnObjectDestroyedLaterLeavesNothingDangling) {
    engine::BoxCollider* crate = Wall({10, 1, 0}, {1, 2, 2});
    crate->gameObject().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    Step();
    Fire({0, 1, 0}, kAlongX, 300, 12, true);
    // This destroys the hole too, as a child of the crate, while its recycle timer is still
    // pending.
    app_.world().Destroy(&crate->gameObject());
    Run(2.0);  // the timed list meets a destroyed hole
    // The entry for the destroyed hole has to be dropped when its time comes, not kept or
    // recycled.
    EXPECT_EQ(pool_->RecycleAfterList.size(), 0u);
    Fire({0, 1, 0}, kAlongX, 300, 12, true);  // nothing there now; the pool still works
}

class MissileTest : public CombatTest {
protected:
    // Unlike a bullet, a missile travels over frames, so tests must run time after this before
    // they look for the explosion.
    Missile* Launch(glm::vec3 from, glm::quat rotation, float damage, int32_t shooter) {
        auto* m = dynamic_cast<Missile*>(pool_->CreateBullet(BulletType::Missile, from, rotation, shooter, true));
        EXPECT_TRUE(m);
        m->SetDamage(damage);
        return m;
    }
};

TEST_F(MissileTest, ExplodesOnTheFirstSolidThingAndHurtsAroundItButNotItsShooter) {
    Body shooter = Character("shooter", {0, 0, 0}, 5);
    // It stands 1.5 m beside the flight line, so the missile passes it and bursts at the wall's
    // face, x = 8. The blast is then about 2.5 m away (2 m along X, 1.5 m along Z), which gives a
    // reduced share of the 90.
    Body near = Character("near", {6, 0, 1.5f}, 7);
    Wall({8.5f, 1, 0}, {1, 4, 6});
    Missile* m = Launch({0.6f, 1.2f, 0}, kAlongX, 90, 5);
    Run(0.5);
    EXPECT_TRUE(m->exploded());
    EXPECT_FALSE(m->gameObject().activeSelf());
    // Lets the receiver's gathering window close before the hits are read.
    Run(1.0);
    ASSERT_EQ(near.health->hits.size(), 1u);  // one target once, though two of its volumes were inside
    EXPECT_GT(near.health->hits[0].first, 30);
    EXPECT_LT(near.health->hits[0].first, 90);  // not at the centre
    EXPECT_EQ(near.health->hits[0].second, 5);
    EXPECT_TRUE(shooter.health->hits.empty());
}

TEST_F(MissileTest, AMissileNextToItsOwnShooterSparesIt) {
    Body shooter = Character("shooter", {0, 0, 0}, 5);
    // The wall's face is at x = 1, so the blast is about 1 m from the shooter. In the test before,
    // the shooter stood some 8 m off, where distance alone might have spared it.
    Wall({1.5f, 1, 0}, {1, 4, 6});
    Launch({0.5f, 1.2f, 0}, kAlongX, 90, 5);
    Run(1.5);
    EXPECT_TRUE(shooter.health->hits.empty());
}

// A distance from the centre and the damage expected there, for a blast of 100 with radius 5 and
// an edge share of 0.2.
struct FallOffCase {
    float distance;
    float expected;
};
class FallOff : public ::testing::TestWithParam<FallOffCase> {};
TEST_P(FallOff, FromFullAtTheCentreToTheEdgeShare) {
    EXPECT_NEAR(AreaDamage::FallOff(100, GetParam().distance, 5, 0.2f), GetParam().expected, 1e-3);
}
// The cases fit a straight line, 100 * (1 - 0.8 * distance / 5): at 2.5 m that is 100 * 0.6 = 60.
// The edge itself still counts and gets 20; just past it the damage drops to 0 in one step.
INSTANTIATE_TEST_SUITE_P(Cases, FallOff,
                         ::testing::Values(FallOffCase{0, 100}, FallOffCase{2.5f, 60}, FallOffCase{5, 20},
                                           FallOffCase{5.01f, 0}));

TEST_F(CombatTest, AWallSheltersWhatIsBehindIt) {
    HitLog* open = Dummy("open", {0, 1, 3}, 11);
    HitLog* behind = Dummy("behind", {3, 1, 0}, 12);
    // Both targets are 3 m from the blast. The wall spans z from -1 to 1 at x = 1.5, so it cuts
    // the line to the one on the X axis and leaves the one on the Z axis open.
    Wall({1.5f, 1, 0}, {0.3f, 4, 2});
    Step();
    AreaBlast blast;
    blast.center = {0, 1, 0};
    blast.radius = 5;
    blast.damage = 50;
    blast.fromWhom = 3;
    // The return value is the number of targets hurt, so the sheltered one must not be counted
    // either.
    EXPECT_EQ(AreaDamage::Apply(physics_, blast), 1);
    EXPECT_EQ(open->hits.size(), 1u);
    EXPECT_TRUE(behind->hits.empty());
}

TEST_F(CombatTest, AnExplosionHurtsAtMostItsTargetCountNearestFirst) {
    std::vector<HitLog*> crowd;
    // On a spiral round the blast, so none stands behind another.
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * float(i));
        // The distances are 1.0, 1.6, 2.2, 2.8, 3.4 and 4.0 m, all inside the radius of 6. The
        // limit on targets, not the range, leaves the last two out.
        const float r = 1.0f + 0.6f * float(i);
        crowd.push_back(Dummy("d" + std::to_string(i), {r * std::cos(a), 1, r * std::sin(a)}, 20 + i, glm::vec3(0.3f)));
    }
    Step();
    AreaBlast blast;
    blast.center = {0, 1, 0};
    blast.radius = 6;
    blast.maxTargets = 4;
    EXPECT_EQ(AreaDamage::Apply(physics_, blast), 4);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(crowd[size_t(i)]->hits.size(), i < 4 ? 1u : 0u) << i;
}

class GrenadeTest : public CombatTest {
protected:
    // The thrower is named before the throw. It may be null, and the damage is then credited to
    // -1.
    ArmGrenade* Throw(BulletType kind, glm::vec3 from, glm::quat rotation, float strength, net::NetworkView* thrower) {
        engine::GameObject* g = pool_->SpawnGrenade(from, rotation, kind);
        EXPECT_TRUE(g);
        auto* grenade = g->GetComponent<ArmGrenade>();
        grenade->SetThrower(thrower);
        grenade->Throw(strength);
        return grenade;
    }
};

TEST_F(GrenadeTest, OnTheGroundItWaitsForItsFuseAndHurtsItsThrowerToo) {
    Wall({0, -0.5f, 0}, {40, 1, 40});
    Body thrower = Character("thrower", {0, 0, 0}, 5);
    auto* view = thrower.health->GetComponent<net::NetworkView>();
    // A weak throw from low down keeps the grenade close, so its thrower is still in range when
    // the fuse ends.
    ArmGrenade* g = Throw(BulletType::Grenade, {1.0f, 0.3f, 0}, kAlongX, 2, view);
    Run(2.0);
    EXPECT_FALSE(g->exploded());
    Run(1.0);  // 2.6 s fuse
    EXPECT_TRUE(g->exploded());
    Run(1.0);
    ASSERT_EQ(thrower.health->hits.size(), 1u);
    // Its own id is no protection here, unlike with a missile.
    EXPECT_EQ(thrower.health->hits[0].second, 5);
}

TEST_F(GrenadeTest, LandingOnACharacterExplodesAtOnce) {
    Wall({0, -0.5f, 0}, {40, 1, 40});
    Body a = Character("a", {3, 0, 0}, 7);
    // About 1.3 m from the first character and off the flight line, so it is hurt by the blast and
    // not by the contact.
    Body b = Character("b", {3.5f, 0, 1.2f}, 8);
    ArmGrenade* g = Throw(BulletType::Grenade, {0, 1.2f, 0}, kAlongX, 13, nullptr);
    // Far less than the 2.6 s fuse, so an explosion by now can come from the contact alone.
    Run(0.5);
    EXPECT_TRUE(g->exploded());
    Run(1.0);
    // Both are credited to the thrower id (none here: −1).
    ASSERT_EQ(a.health->hits.size(), 1u);
    ASSERT_EQ(b.health->hits.size(), 1u);
    EXPECT_EQ(a.health->hits[0].second, -1);
}

TEST_F(GrenadeTest, ARecycledGrenadeNeverGoesOffInItsNextLife) {
    Wall({0, -0.5f, 0}, {40, 1, 40});
    ArmGrenade* g = Throw(BulletType::Grenade, {0, 0.3f, 0}, kAlongX, 1, nullptr);
    Run(1.0);
    // Recycled at 1 s, with about 1.6 s left on the fuse. The 3 s run below goes well past the
    // moment it would have ended.
    g->OnRecycle();
    EXPECT_FALSE(g->fuse().armed());
    Run(3.0);
    EXPECT_FALSE(g->exploded());
    EXPECT_EQ(app_.pools().CountActive(pool_->grenadeExplosion), 0);
}

TEST_F(GrenadeTest, SmokeShowsACloudAndHurtsNobody) {
    Wall({0, -0.5f, 0}, {40, 1, 40});
    Body a = Character("a", {1, 0, 0}, 7);
    Throw(BulletType::SmokeGrenade, {0, 0.3f, -1}, kAlongX, 1, nullptr);
    Run(2.5);
    EXPECT_EQ(app_.pools().CountActive(pool_->smokeGrenadeExplosionPrefab), 1);
    // Gives any damage time to reach the list, so that an empty one means something.
    Run(1.0);
    EXPECT_TRUE(a.health->hits.empty());
}

TEST_F(CombatTest, OnlyHandGrenadeKindsSpawnAsGrenades) {
    EXPECT_FALSE(pool_->SpawnGrenade({0, 0, 0}, {1, 0, 0, 0}, BulletType::Missile));
    EXPECT_FALSE(pool_->SpawnGrenade({0, 0, 0}, {1, 0, 0, 0}, BulletType::GunBullet));
    // The refusal works both ways: a hand grenade kind gets null from CreateBullet, just as a
    // bullet kind does from SpawnGrenade.
    EXPECT_FALSE(pool_->CreateBullet(BulletType::Grenade, {0, 0, 0}, {1, 0, 0, 0}, 1, true));
    for (BulletType t : {BulletType::Grenade, BulletType::SmokeGrenade, BulletType::Molotov})
        EXPECT_TRUE(pool_->SpawnGrenade({0, 5, 0}, {1, 0, 0, 0}, t)) << ToString(t);
}

TEST_F(CombatTest, EffectsGoBackToTheirPoolsAfterTheirTime) {
    pool_->ShowBulletHitFX({0, 0, 0}, {0, 1, 0}, BulletType::GunBullet);   // 1 s
    pool_->ShowBulletHitFX({0, 0, 0}, {0, 1, 0}, BulletType::Missile);     // 2.7 s
    pool_->ShowBulletHitFX({0, 0, 0}, {0, 1, 0}, BulletType(200));         // nothing
    EXPECT_EQ(pool_->RecycleAfterList.size(), 2u);
    // At 1.3 s the first effect (1 s) has ended and the second (2.7 s) has not. The later run
    // brings the total to 2.9 s, past both.
    Run(1.3);
    EXPECT_EQ(app_.pools().CountActive(pool_->bulletParticlesPrefab), 0);
    EXPECT_EQ(app_.pools().CountActive(pool_->missileExplosionPrefab), 1);
    Run(1.6);
    EXPECT_EQ(app_.pools().CountActive(pool_->missileExplosionPrefab), 0);
    EXPECT_TRUE(pool_->RecycleAfterList.empty());
}

TEST_F(CombatTest, ARenderTextureHolderIsFreeOnceItsOwnerIsGone) {
    // With a single holder, the second request has to fail until the station is gone.
    pool_->RenderTextureHolders.resize(1);
    engine::GameObject* station = Object("station", {0, 0, 0});
    EXPECT_TRUE(pool_->GetRenderTexture(station));
    EXPECT_FALSE(pool_->GetRenderTexture(Object("other", {0, 0, 0})));
    app_.world().Destroy(station);
    Step();
    EXPECT_TRUE(pool_->GetRenderTexture(Object("third", {0, 0, 0})));
}

}  // namespace

namespace {

TEST_F(GrenadeTest, AMolotovBurnsWhoeverStandsInTheFireAtAFixedRateCreditingNobody) {
    Wall({0, -0.5f, 0}, {40, 1, 40});
    Body inside = Character("inside", {1.5f, 0, 0}, 7);
    Body outside = Character("outside", {8, 0, 0}, 8);
    ArmGrenade* g = Throw(BulletType::Molotov, {0, 0.4f, 0}, kAlongX, 2, nullptr);
    Run(0.5);
    ASSERT_TRUE(g->exploded());  // on touching the ground
    const ProjectileDef& fire = Arsenal::Get().Projectile(BulletType::Molotov);
    Run(3.0);
    // The blast itself, then the fire each period (the first at once).
    size_t burns = 0;
    // The fire's hits carry id 0. The blast of a grenade without a thrower carries -1, so counting
    // zeros leaves it out.
    for (auto& [amount, from] : inside.health->hits)
        if (from == 0) ++burns;
    // Fire that ticks faster than the receiver gathers is merged, so the slower of the two sets
    // the pace. At a period of 0.45 s or less this gives 3 / 0.45, about 6.7 burns, and 5 to 8
    // pass.
    const double expected = 3.0 / std::max(fire.zonePeriod, 0.45f);  // the receiver gathers 0.45 s
    EXPECT_NEAR(double(burns), expected, 2.0);
    // A floor for long periods: at 1 s the tolerance above would accept a single burn.
    EXPECT_GE(burns, 3u);
    EXPECT_TRUE(outside.health->hits.empty());
    // Out of the fire, no more burning.
    inside.health->transform().SetPosition({12, 0, 0});
    // Damage gathered before the move may still arrive, so the count is taken after this wait and
    // must then stand still.
    Run(1.0);
    const size_t after = inside.health->hits.size();
    Run(1.5);
    EXPECT_EQ(inside.health->hits.size(), after);
}

}  // namespace
