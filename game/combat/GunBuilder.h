#pragma once

namespace engine {
class GameObject;
}

namespace game {

class BaseWeaponScript;
struct WeaponDef;

// Makes a gun object under `parent` from its template data: the greybox model, the muzzles,
// the first-person camera seat and the behaviour of its kind. Inactive until shown.
BaseWeaponScript* BuildGun(engine::GameObject& parent, const WeaponDef& def);

}  // namespace game
