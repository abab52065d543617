/*
 * Tests the weapon arsenal in two ways: the shipped file must be complete and balanced, and the
 * parser must cope with bad text. The balance tests compare guns with each other, so retuning the
 * data can break them without any code change. The parser tests feed small documents to
 * Arsenal::Parse and check both the reported error and what was kept. A bad entry makes Parse
 * return false but costs only that entry, while text that is not JSON leaves the arsenal as it
 * was.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/util/ContentPath.h"
#include "game/combat/Arsenal.h"
#include "game/economy/CatalogueLoader.h"

using namespace game;

namespace {

TEST(Arsenal, TheShippedFileLoadsCleanAndHoldsEveryKindOfWeapon) {
    Arsenal a;
    std::string error;
    ASSERT_TRUE(Arsenal::Load(engine::ContentPath("weapons/arsenal.json"), a, error)) << error;
    std::set<WeaponScript> kinds;
    for (const WeaponDef& w : a.weapons) kinds.insert(w.script);
    // A new weapon script has to be added to this list by hand, or its absence from the shipped
    // file goes unnoticed.
    for (WeaponScript s : {WeaponScript::BaseWeapon, WeaponScript::SniperRifle, WeaponScript::FlameThrowerGun,
                           WeaponScript::GrenadeGun, WeaponScript::ArmGrenadeLauncher, WeaponScript::MiniRPG,
                           WeaponScript::SyncShootGun, WeaponScript::MissileTurretGun, WeaponScript::TankGun,
                           WeaponScript::Chainsaw, WeaponScript::BoxingGloves})
        EXPECT_TRUE(kinds.count(s)) << ToString(s);
    // A pistol, an automatic rifle, a machine gun, a shotgun that fires every muzzle, a scope.
    ASSERT_TRUE(a.Find("Pistol") && a.Find("AK") && a.Find("Minigun") && a.Find("Shotgun") && a.Find("Sniper"));
    EXPECT_FALSE(a.Find("Pistol")->isLoopShooting);
    EXPECT_TRUE(a.Find("AK")->isLoopShooting);
    EXPECT_EQ(a.Find("Shotgun")->shootType, ShootType::AllAtOne);
    EXPECT_GT(a.Find("Shotgun")->muzzles.size(), 3u);
    EXPECT_TRUE(a.Find("Sniper")->hasSniperMode);
    EXPECT_EQ(a.Find("ArmLauncher")->shootBtnMode, ShootBtnMode::ShootOnUp);
}

// Every gun of the catalogue (loot, shop) has its weapon.
TEST(Arsenal, EveryCatalogueGunHasItsWeapon) {
    std::vector<PlayerGunPrefabData> guns;
    std::string error;
    // Goes through the catalogue and looks each gun up by id in the arsenal, so an id renamed in
    // one file alone fails here. Weapons that the catalogue lacks are allowed.
    ASSERT_TRUE(LoadPreviewGuns(engine::ContentPath("catalogue/guns.json"), guns, error)) << error;
    for (const PlayerGunPrefabData& g : guns) EXPECT_TRUE(Arsenal::Get().Find(g.id)) << g.id;
}

// Each gun is worth carrying: it beats every other gun at something.
TEST(Arsenal, EachHandGunLeadsAtSomething) {
    const Arsenal& a = Arsenal::Get();
    // Damage per second, counting every muzzle only when they all fire at once. With 10 damage, 8
    // muzzles and 2 shots a second that makes 160; if the muzzles do not fire together it is 20.
    auto dps = [](const WeaponDef& w) {
        const float muzzles = w.shootType == ShootType::AllAtOne ? float(w.muzzles.size()) : 1;
        return w.gunInfo.damage() * muzzles * w.ShotsPerSecond();
    };
    const WeaponDef& pistol = *a.Find("Pistol");
    const WeaponDef& ak = *a.Find("AK");
    const WeaponDef& minigun = *a.Find("Minigun");
    const WeaponDef& shotgun = *a.Find("Shotgun");
    const WeaponDef& sniper = *a.Find("Sniper");
    EXPECT_GT(dps(minigun), dps(ak));                                       // the hose
    EXPECT_LT(ak.gunInfo.errorDelta.x, minigun.gunInfo.errorDelta.x);       // but the rifle is straighter
    // All pellets are taken to hit, so this is the most one blast can do without head shots.
    EXPECT_GT(shotgun.gunInfo.damage() * float(shotgun.muzzles.size()), 80);  // a close blast nearly kills
    // The factor 2 stands for the head multiplier, so the rifle needs at least 50 damage.
    EXPECT_GE(sniper.gunInfo.damage() * 2, 100);                            // a head shot kills
    EXPECT_LT(sniper.gunInfo.errorDelta.x, pistol.gunInfo.errorDelta.x);
    EXPECT_GT(pistol.MAX_AMMO, 6);
}

TEST(Arsenal, FireRateComesFromTheAttackClip) {
    // No separate rate of fire is compared: an attack clip of 0.1 seconds means 10 shots a second,
    // so changing the clip's length changes the weapon's damage per second too.
    const WeaponDef& ak = *Arsenal::Get().Find("AK");
    EXPECT_NEAR(ak.ShotsPerSecond(), 1 / ak.attack.seconds, 1e-4);
}

TEST(Arsenal, DamageCapsCoverTheHardestHitAndABurst) {
    const Arsenal& a = Arsenal::Get();
    // The argument is the same head multiplier that doubles the sniper's damage below. The cap
    // must not fall under a genuine hit, yet it has to stay under 1000 to mean anything as a
    // limit.
    const float cap = a.MaxHitDamage(2);
    EXPECT_GE(cap, a.Find("Sniper")->gunInfo.damage() * 2);
    EXPECT_GE(cap, a.Find("RPG")->gunInfo.damage());
    EXPECT_LT(cap, 1000);
    // Shotgun pellets in one push all go out in one gathered hit.
    const WeaponDef& shotgun = *a.Find("Shotgun");
    // One blast with every pellet on the head must fit into a single window. With 10 damage and 8
    // muzzles the limit would have to be at least 160.
    EXPECT_GE(a.MaxDamageInWindow(0.45f, 2), shotgun.gunInfo.damage() * 2 * float(shotgun.muzzles.size()));
}

// One faulty weapon and the complaint it must cause. The text in expected is searched for within
// the whole error, so other complaints about the same entry do no harm.
struct BadEntry {
    const char* name;
    const char* weapon;  // one entry of "weapons"
    const char* expected;  // part of the reported line
};

class ArsenalBadEntry : public ::testing::TestWithParam<BadEntry> {};

// The smallest weapon these tests rely on as valid: an id, a muzzle, an attack clip that both
// shoots and ends its cycle, and a reload that finishes. If the parser comes to require another
// field, add it here, or every case that counts on this entry being kept will fail.
constexpr const char* kGood =
    R"({"id": "Good", "muzzles": [[0,0,1]], "attack": {"seconds": 0.1, "events": [["ShootEvent", 0], ["ShootCycleEnded", 0.1]]},
        "reload": {"seconds": 1, "events": [["OnReloadFinished", 1]]}})";

TEST_P(ArsenalBadEntry, IsReportedAndTheRestKept) {
    // The good entry comes first and the bad one second, so the duplicate case also shows that the
    // earlier of two equal ids is the one kept.
    const std::string doc = std::string(R"({"weapons": [)") + kGood + "," + GetParam().weapon + "]}";
    Arsenal a;
    std::string error;
    // False means that something was reported, not that nothing was loaded: the good weapon is in
    // the arsenal all the same.
    EXPECT_FALSE(Arsenal::Parse(doc, a, error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    ASSERT_EQ(a.weapons.size(), 1u);
    EXPECT_EQ(a.weapons[0].id, "Good");
}

// Each case breaks one rule. The event cases carry a muzzle and an otherwise plausible clip, so
// that the parser gets as far as the events. The names become part of the test names, where
// GoogleTest accepts only letters, digits and underscores and wants no repeats.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArsenalBadEntry,
    ::testing::Values(
        BadEntry{"NoId", R"({"muzzles": [[0,0,1]]})", "\"id\" is required"},
        BadEntry{"NotAnObject", R"(7)", "must be an object"},
        BadEntry{"UnknownScript", R"({"id": "X", "script": "Laser"})", "(X): \"script\" is not a known name"},
        BadEntry{"NegativeAmmo", R"({"id": "X", "MAX_AMMO": -1})", "\"MAX_AMMO\" must be a whole number from 1"},
        BadEntry{"NoMuzzle", R"({"id": "X", "muzzles": []})", "\"muzzles\" must name at least one muzzle"},
        BadEntry{"NoShotEvent", R"({"id": "X", "muzzles": [[0,0,1]], "attack": {"seconds": 0.2, "events": [["ShootCycleEnded", 0.2]]}})",
                 "needs a \"ShootEvent\" event"},
        BadEntry{"UnknownEvent", R"({"id": "X", "muzzles": [[0,0,1]], "attack": {"seconds": 0.2, "events": [["Boom", 0.1]]}})",
                 "\"Boom\" is not a clip event"},
        BadEntry{"EventPastTheEnd", R"({"id": "X", "muzzles": [[0,0,1]], "attack": {"seconds": 0.2, "events": [["ShootEvent", 0.5]]}})",
                 "must lie within the clip"},
        BadEntry{"SemiAutoWithoutCycleEnd", R"({"id": "X", "muzzles": [[0,0,1]], "attack": {"seconds": 0.2, "events": [["ShootEvent", 0]]}})",
                 "needs a \"ShootCycleEnded\""},
        BadEntry{"SpreadAsText", R"({"id": "X", "errorDelta": "wide"})", "\"errorDelta\" must be [x, y, z]"},
        BadEntry{"NoLevels", R"({"id": "X", "gunParams": []})", "\"gunParams\" must be an array of at least one level"},
        BadEntry{"Duplicate", kGood, "the id is used twice"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a known projectile with a bad value and an unknown type in one document. The index in
// each message shows that parsing went on after the first fault.
TEST(Arsenal, ABrokenProjectileKeepsItsDefaultsAndTheWeaponsStay) {
    const std::string doc = std::string(R"({"projectiles": [{"type": "Missile", "damageRadius": -3}, {"type": "Nope"}],
                                           "weapons": [)") + kGood + "]}";
    Arsenal a;
    std::string error;
    EXPECT_FALSE(Arsenal::Parse(doc, a, error));
    EXPECT_NE(error.find("projectiles[0]: \"damageRadius\""), std::string::npos) << error;
    EXPECT_NE(error.find("projectiles[1]: \"type\" is not a known name"), std::string::npos) << error;
    // Compared with a newly built Arsenal and not with a fixed number, so the default radius can
    // change without touching this test.
    EXPECT_EQ(a.Projectile(BulletType::Missile).damageRadius, Arsenal().Projectile(BulletType::Missile).damageRadius);
    EXPECT_EQ(a.weapons.size(), 1u);
}

TEST(Arsenal, TextThatIsNotJsonLeavesTheArsenalUntouched) {
    Arsenal a;
    // The arsenal starts with a weapon so that a parser which clears its target before checking
    // the text would be caught.
    a.weapons.push_back(WeaponDef{});
    a.weapons.back().id = "Kept";
    std::string error;
    EXPECT_FALSE(Arsenal::Parse("{not json", a, error));
    EXPECT_EQ(error, "not a JSON object");
    ASSERT_EQ(a.weapons.size(), 1u);
    EXPECT_EQ(a.weapons[0].id, "Kept");
}

// Every type must survive the trip through its name and through its byte, so a type added without
// a name to parse fails here.
TEST(Arsenal, BulletTypesRoundTripByNameAndByte) {
    for (int i = 0; i < kBulletTypeCount; ++i) {
        EXPECT_EQ(ParseBulletType(ToString(BulletType(i))), BulletType(i));
        EXPECT_EQ(BulletTypeFromByte(uint8_t(i)), BulletType(i));
    }
    // 12 is the first byte past the last type used below and 255 is the largest a byte can hold;
    // both must give an empty result and not a made-up type. Adding a type with value 12 means
    // moving this bound.
    EXPECT_FALSE(BulletTypeFromByte(12));
    EXPECT_FALSE(BulletTypeFromByte(255));
    // Uses raw bytes and not enum names, which pins the numbers: reordering the enum would break
    // this even though the round trip above still passed.
    EXPECT_TRUE(IsHandGrenade(*BulletTypeFromByte(2)) && IsHandGrenade(*BulletTypeFromByte(10)) &&
                IsHandGrenade(*BulletTypeFromByte(11)));
}

}  // namespace
