#pragma once
#include <glm/glm.hpp>

#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/cameras/BaseCamera.h"

namespace game {

class CharacterMotor;
class MatchContext;
class SpineRotation;

// Auto-shoot on an aim ray: once the ray has rested on an enemy's body for the gun's delay,
// our character starts shooting; when it leaves the enemy, the character stops. Both
// cameras drive one.
struct AutoShootAim {
    bool hasTarget = false;
    float aimDelay = 0;  // s the aim has rested on enemies (up to the gun's delay)
    // Casts from `origin` along `dir` (passing our own body) and acts; the point it found.
    glm::vec3 Update(glm::vec3 origin, glm::vec3 dir, float maxDistance, float missDistance, float dt);
    // The delay sprite's fill, 0..1 (a delay of 0 is full at once).
    float Fill(float delaySeconds) const;
};

// The view through our character's eyes: it turns the character with the look (yaw) and
// tilts with it (pitch, sent as the spine twist), casts the aim ray that gives the weapons
// their target point, drives auto-shoot while the aim rests on an enemy, and zooms for a
// scope. It leaves out our own body (its render layer), so only the gun and the arms show.
// On the main camera beside the third-person camera; `V` switches between them.
class FPSCamera : public BaseCamera {
public:
    static inline engine::OneOfAKind<FPSCamera> instance;
    static constexpr float kAimDistance = 300;  // m the aim ray reaches
    static constexpr float kMissDistance = 60;  // m: the target point of a ray into the sky

    bool isInSniperMode = false;
    float normalFieldOfView = 65, sniperFieldOfView = 18;
    float normalSmoothTimeK = 1.5f, sniperSmoothTimeK = 2.5f;  // look smoothing, in frames
    float smoothK = 1.5f;
    float initYaw = 0;
    float camInitAng = -1;  // −1 until the view is anchored to the character's yaw
    glm::vec3 moveOffset{0}, prevMoveOffset{0};
    AutoShootAim autoShoot;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Enable() override;
    void Disable() override;
    void EnterSniperMode() override { EnterSniperMode(!isInSniperMode); }
    void EnterSniperMode(bool on);
    glm::vec3 GetBulletTargetPoint() override { return bulletTargetPoint; }
    // The auto-shoot delay sprite's fill, 0..1 (a delay of 0 is full at once).
    float AutoShootFill(float delaySeconds) const { return autoShoot.Fill(delaySeconds); }

private:
    void Aim(float dt);
    void BendOurSpine(CharacterMotor& self);
    engine::Ref<SpineRotation> spine_;
    uint32_t savedCulling_ = 0xFFFFFFFFu;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
