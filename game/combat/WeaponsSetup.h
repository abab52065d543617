#pragma once

namespace engine {
class App;
class World;
}  // namespace engine

namespace game {

class CharacterMotor;
class PlayerWeaponManager;

// Gives every character its weapons: the projectile and effect templates, the weapon manager
// on each character template, the character's weapon hooks, and the cap on damage calls.
void InstallWeapons(engine::App& app);
// The weapons pool of a map scene (one per scene).
void AddWeaponsPool(engine::World& world);
PlayerWeaponManager* WeaponsOf(CharacterMotor* character);

}  // namespace game
