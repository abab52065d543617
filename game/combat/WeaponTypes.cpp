/*
 * Turns the weapon enums into their text names and back, and checks a raw byte before it becomes a
 * BulletType. The ToString and Parse functions hand a name table to one of two shared templates,
 * so both directions read the same table and agree. An unknown value prints as a question mark,
 * while an unknown name or byte gives an empty optional.
 */
#include "game/combat/WeaponTypes.h"

#include <array>

namespace game {

namespace {

// A name's position is its enum value, so SmawMissile sits at index 5. Swapping entries would
// change what parsed names mean without a compile error, and a missing one would leave an empty
// name at the end.
constexpr std::array<std::string_view, kBulletTypeCount> kBulletNames = {
    "GunBullet",      "Missile",      "Grenade",       "GrenadeBullet",  "BlasterBulletBlue", "SmawMissile",
    "JavelineMissile", "SniperBullet", "HeavyGunBullet", "HeliBigMissile", "SmokeGrenade",      "Molotov"};
constexpr std::array<std::string_view, 3> kShootNames = {"SingleOne", "AllAtOne", "ByQueue"};
constexpr std::array<std::string_view, 2> kClassNames = {"Gun", "Melee"};
constexpr std::array<std::string_view, 2> kCategoryNames = {"Cat1", "Cat2"};
constexpr std::array<std::string_view, 12> kScriptNames = {
    "BaseWeapon",   "SniperRifle",      "FlameThrowerGun", "GrenadeGun",      "ArmGrenadeLauncher", "MiniRPG",
    "SyncShootGun", "MissileTurretGun", "TankGun",         "BaseMeleeWeapon", "Chainsaw",           "BoxingGloves"};

template <class E, size_t N>
std::string_view Name(const std::array<std::string_view, N>& names, E value) {
    const size_t i = size_t(value);
    return i < N ? names[i] : std::string_view("?");
}
template <class E, size_t N>
std::optional<E> Parse(const std::array<std::string_view, N>& names, std::string_view name) {
    // The comparison is exact, case included: "Gun" gives index 0 and "gun" gives nothing.
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return E(i);
    return std::nullopt;
}

}  // namespace

std::string_view ToString(BulletType t) { return Name(kBulletNames, t); }
std::string_view ToString(ShootType t) { return Name(kShootNames, t); }
std::string_view ToString(WeaponClass c) { return Name(kClassNames, c); }
std::string_view ToString(WeaponMenuCategory c) { return Name(kCategoryNames, c); }
std::string_view ToString(WeaponScript s) { return Name(kScriptNames, s); }
std::optional<BulletType> ParseBulletType(std::string_view n) { return Parse<BulletType>(kBulletNames, n); }
std::optional<ShootType> ParseShootType(std::string_view n) { return Parse<ShootType>(kShootNames, n); }
std::optional<WeaponClass> ParseWeaponClass(std::string_view n) { return Parse<WeaponClass>(kClassNames, n); }
std::optional<WeaponMenuCategory> ParseWeaponMenuCategory(std::string_view n) {
    return Parse<WeaponMenuCategory>(kCategoryNames, n);
}
std::optional<WeaponScript> ParseWeaponScript(std::string_view n) { return Parse<WeaponScript>(kScriptNames, n); }
std::optional<BulletType> BulletTypeFromByte(uint8_t value) {
    // The byte is tested before the cast: 11 passes as Molotov, 12 is refused.
    if (value >= kBulletTypeCount) return std::nullopt;
    return BulletType(value);
}

}  // namespace game
