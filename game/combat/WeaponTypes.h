#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The vocabulary of the weapons: what a gun fires, how it uses its muzzles, and which
// behaviour its object carries. Values of BulletType travel as one byte (the hand-grenade
// kinds in "ThrowGrenadeRPC"), so the numbers never change.
enum class BulletType : uint8_t {
    GunBullet = 0,
    Missile = 1,
    Grenade = 2,
    GrenadeBullet = 3,
    BlasterBulletBlue = 4,
    SmawMissile = 5,
    JavelineMissile = 6,
    SniperBullet = 7,
    HeavyGunBullet = 8,
    HeliBigMissile = 9,
    SmokeGrenade = 10,
    Molotov = 11,
};
inline constexpr int kBulletTypeCount = 12;

// How one push uses the muzzles: the first only, every muzzle at once, or one after another.
enum class ShootType : uint8_t { SingleOne = 0, AllAtOne = 1, ByQueue = 2 };

enum class WeaponClass : uint8_t { Gun = 0, Melee = 1 };               // data only
enum class WeaponMenuCategory : uint8_t { Cat1 = 0, Cat2 = 1 };        // data only

// The behaviour a gun object carries: the base weapon or one of its kinds.
enum class WeaponScript : uint8_t {
    BaseWeapon,
    SniperRifle,
    FlameThrowerGun,
    GrenadeGun,
    ArmGrenadeLauncher,
    MiniRPG,
    SyncShootGun,
    MissileTurretGun,
    TankGun,
    BaseMeleeWeapon,
    Chainsaw,
    BoxingGloves,
};

// The hand-grenade kinds; other bullet types are not thrown by hand.
constexpr bool IsHandGrenade(BulletType t) {
    return t == BulletType::Grenade || t == BulletType::SmokeGrenade || t == BulletType::Molotov;
}
// Projectiles that explode with area damage rather than hitting along a line.
constexpr bool IsExplosive(BulletType t) {
    return t == BulletType::Missile || t == BulletType::SmawMissile || t == BulletType::JavelineMissile ||
           t == BulletType::HeliBigMissile || t == BulletType::GrenadeBullet || IsHandGrenade(t);
}
// Guns whose every shot goes to all clients as exact position and rotation.
constexpr bool IsSyncShootFamily(WeaponScript s) {
    return s == WeaponScript::SyncShootGun || s == WeaponScript::GrenadeGun ||
           s == WeaponScript::ArmGrenadeLauncher || s == WeaponScript::MiniRPG ||
           s == WeaponScript::MissileTurretGun || s == WeaponScript::TankGun;
}
constexpr bool IsMelee(WeaponScript s) {
    return s == WeaponScript::BaseMeleeWeapon || s == WeaponScript::Chainsaw || s == WeaponScript::BoxingGloves;
}
// Guns a character never holds: they sit on a mount or a vehicle.
constexpr bool IsMounted(WeaponScript s) {
    return s == WeaponScript::SyncShootGun || s == WeaponScript::MissileTurretGun || s == WeaponScript::TankGun;
}

// Names as written in content/weapons/ and in logs; parsing is exact.
std::string_view ToString(BulletType t);
std::string_view ToString(ShootType t);
std::string_view ToString(WeaponClass c);
std::string_view ToString(WeaponMenuCategory c);
std::string_view ToString(WeaponScript s);
std::optional<BulletType> ParseBulletType(std::string_view name);
std::optional<ShootType> ParseShootType(std::string_view name);
std::optional<WeaponClass> ParseWeaponClass(std::string_view name);
std::optional<WeaponMenuCategory> ParseWeaponMenuCategory(std::string_view name);
std::optional<WeaponScript> ParseWeaponScript(std::string_view name);
// A byte from the wire: only the twelve known values.
std::optional<BulletType> BulletTypeFromByte(uint8_t value);

}  // namespace game
