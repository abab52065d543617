#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Ref.h"
#include "game/cameras/BaseCamera.h"
#include "game/cameras/TPSCamSettings.h"
#include "game/cameras/TPSCameraTuning.h"

namespace game {

class MatchContext;
// The camera behind the local character's right shoulder: it turns with the look drag,
// keeps out of walls, has a normal and a near framing and a scope zoom, and each frame tells
// the character where the player looks and keeps the point the aim ray found for the weapons.
class TPSCamera : public BaseCamera {
public:
    // The look drag of this frame in pixels, y up (the game input's mouseDelta).
    static inline engine::AppLocal<std::function<glm::vec2()>> lookDelta;
    // Where the character should look, and in which framing (the motor turns to it).
    static inline engine::AppLocal<std::function<void(glm::vec3, CamMode)>> lookPointSink;

    // The framings from content/tuning/camera.json (TPSCameraTuning).
    std::vector<TPSCamSettings> SettingsList = TPSCameraTuning::Get().settings;
    TPSCamSettings currentSettings = SettingsList.front();
    bool hasSettings = true;
    uint32_t LayerCast = 0xFFFFFFFFu;
    float sensitivityX = 1.38f;
    float sensitivityMultiplayer = 1;
    float smoothTime2 = 0.025f;

    engine::Transform* pivotParent = nullptr;
    engine::Transform* pivot = nullptr;
    glm::vec3 desiredPosition{0};
    float prevClosestDistance = 0, currentClosestDistance = 0, closestDistance = 0;
    float distanceVel = 0;
    glm::vec3 relVel{0};
    bool isInSniperMode = false;
    bool bodyFaded = false;  // our body is drawn as its shadow only: the camera is too near it
    glm::vec2 smallMouseDelta{0}, bigMouseDelta{0}, prevBigMouseDelta{0}, bufSpeed{0};
    float startParentAng = 0;
    float startPivotAng = 0;
    float angX = 0, angY = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { FadeBody(nullptr, false); }  // our body shows whole again
    void OnDestroy() override;
    void LateUpdate() override;

    void Enable() override;
    void Disable() override { SetEnabled(false); }
    // Follows this transform instead of the match's local character (null: the character).
    void SetTarget(engine::Transform* target) override { target_ = target; }
    void ToggleModes();
    void SwitchMode(CamMode mode);
    void ToggleSniperMode();
    void EnterSniperMode() override;
    void ExitSniperMode();

private:
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
    void BuildRig();
    void ShoulderCollision();
    void CameraCollision(float dt);
    void Aim();
    void FadeBody(engine::Transform* body, bool fade);
    bool rigBuilt_ = false;
    engine::Transform* target_ = nullptr;
    engine::Ref<engine::GameObject> fadedBody_;  // whose renderers FadeBody turned to shadows
};

}  // namespace game
