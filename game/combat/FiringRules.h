#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/combat/WeaponTypes.h"

namespace game {

// The arithmetic of firing, apart from any object: which muzzles a push uses and what it
// costs, where a shot points, how a character turns before it fires.
namespace FiringRules {

// The muzzles one push fires from and the ammunition it spends.
struct ShotPlan {
    std::vector<int> muzzles;
    int ammoCost = 1;
};
// `shotsSoFar` is the gun's shot counter (it picks the muzzle of ByQueue). A turret spends
// one shot per muzzle of AllAtOne; a hand-held gun one per push.
ShotPlan PlanPush(ShootType type, int muzzleCount, int shotsSoFar, bool perMuzzleAmmo);

// The direction from the muzzle to the target point; the muzzle's own rotation when the
// target sits on the muzzle.
glm::quat AimRotation(glm::vec3 muzzle, glm::vec3 target, glm::quat muzzleRotation);
// Spread: pitch and yaw each moved by errorDelta × (r − 0.5) for r1, r2 in [0, 1]; roll kept.
glm::quat ApplyErrorDelta(glm::quat rotation, glm::vec3 errorDelta, float r1, float r2);

// The arm launcher's throw speed for a hold of 0..1 (clamped): 5 m/s for a tap, 13 for a full hold.
float ArmLauncherSpeed(float holdStrength);

// Yaw arithmetic of the turn before a third-person shot.
float WrapDegrees(float degrees);  // into −180..180
float YawTo(glm::vec3 from, glm::vec3 to);  // yaw (degrees, 0 = +z, 90 = +x) of the flat direction
struct TurnStep {
    float yaw = 0;
    bool done = false;  // within the tolerance: fire now
};
TurnStep StepTurn(float yaw, float targetYaw, float degreesPerSecond, float dt, float toleranceDegrees = 1);

// The gun after `current` in a list of the guns the player may use, stepping by `sign`
// and wrapping; `current` need not be in the list (then the first or last is taken).
int StepWeapon(const std::vector<int>& usable, int current, int sign);

// The direction to throw at `speed` from `from` so that the throw comes down on `to` under
// `gravity` (m/s², positive): the flatter of the two arcs; 45 degrees up when it is out of reach.
glm::vec3 LobDirection(glm::vec3 from, glm::vec3 to, float speed, float gravity);

// Where the k-th of n dropped pickups lands around the body: (360 div n) degrees apart.
glm::vec3 LootOffset(int k, int n, float radius = 1.7f);

// How long a tracer flies to a hit `distance` away, so that it ends about at the hit.
float TracerSeconds(float distance, float speed, float frameSeconds);

}  // namespace FiringRules

}  // namespace game
