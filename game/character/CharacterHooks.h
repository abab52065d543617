#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/AppLocal.h"

namespace engine {
class Collider;
}
namespace game {

class CharacterMotor;

// Where the character calls into parts that come later (weapons, animation and sound,
// vehicles, the in-game window, the chat, pickups, sandbox carrying). Each does nothing
// until its owner sets it; none of them claims behaviour.
struct CharacterHooks {
    using Of = std::function<void(CharacterMotor&)>;

    // Weapons.
    Of resetAmmo;           // the current weapon's ammunition back to full
    std::function<void(CharacterMotor&, float strength)> startShoot;
    Of stopShooting;        // locally; the owner also tells the others
    Of onRespawnWeapons;    // the weapon manager's respawn handling
    Of onRestartWeapons;    // the weapon manager's restart after results
    std::function<void(CharacterMotor&, uint8_t index)> selectWeapon;
    std::function<void(CharacterMotor&, int sign)> selectNextWeapon;
    std::function<void(CharacterMotor&, engine::Collider& lootGun)> onFoundGun;  // a loot gun was touched
    // Battle royale: the preview-gun indexes dropped on death, and dropping them on copies.
    std::function<std::vector<uint8_t>(CharacterMotor&)> droppedGuns;
    std::function<void(CharacterMotor&, const std::vector<uint8_t>& guns, bool grenades, uint8_t meds)> dropLoot;
    Of healingEffect;  // the medicine effect from the weapons pool

    // Animation, clothing and sound.
    Of jumpAnimation;
    std::function<void(CharacterMotor&, uint8_t deathAnimIndex)> deathAnimation;
    Of respawnAnimation;
    Of pausePose;
    std::function<void(CharacterMotor&, bool show)> showFullBody;
    std::function<void(CharacterMotor&, const std::string& sound)> playSound;

    // Vehicles.
    Of leaveVehicleLocally;     // death in a seat: no remote call
    Of switcherFootMode;        // the owner's switcher back to foot mode, no remote call
    Of switcherOnRespawn;       // cameras back to first person, foot-mode window
    Of switcherLeavePause;      // restart after results, when not seated
    Of switcherOnMatchFinished;
    Of leaveVehicle;            // the owner gets out at a period's end
    std::function<void(CharacterMotor&, int32_t vehicleViewId, bool passenger)> seat;  // late joiners
    std::function<void(CharacterMotor&, const std::string& sensorTag, bool entered)> vehicleSensor;

    // In-game window.
    std::function<void(CharacterMotor&, uint8_t hp, uint8_t armor)> showHealth;  // own character
    std::function<void(CharacterMotor&, bool show)> showNamePlate;
    Of hideWaitingPanel;

    // Chat: the kill line.
    std::function<void(int32_t killerViewId, int32_t targetViewId)> writeFragMsg;

    // Pickups: consume the pickup behind a trigger on this client.
    std::function<void(engine::Collider& trigger)> firePickup;
    // Capture the flag: a case touched by a character of the other team.
    std::function<void(CharacterMotor&, const std::string& caseTag)> touchCase;

    // Sandbox: the object a late joiner's copy has selected.
    std::function<void(CharacterMotor&, int32_t objectViewId, glm::vec3 hitPoint)> updStateOnNew;
    // Sandbox: a placed object is selected (late joiners then get "UpdStOnNew1").
    std::function<bool(CharacterMotor&, int32_t& objectViewId, glm::vec3& hitPoint)> selectedObject;

    static CharacterHooks& Get() { return slot_.get(); }

private:
    static inline engine::AppLocal<CharacterHooks> slot_;
};

}  // namespace game
