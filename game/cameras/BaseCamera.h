#pragma once
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/physics/LayerMatrix.h"
#include "game/cameras/CameraModes.h"

namespace engine {
class Camera;
}

namespace game {

// The base of every camera of the game: it owns the aim ray from the main camera through
// the aim sprite and remembers the point it found, which the weapons read.
class BaseCamera : public engine::Component {
public:
    static constexpr float kAimDistance = 300;

    uint32_t bulletTargetMask = engine::kAllLayers & ~engine::LayerBit(engine::kIgnoreRaycastLayer);
    glm::vec3 bulletTargetPoint{0};
    engine::Camera* cam = nullptr;

    // Where on the screen the aim sprite sits, in pixels; the screen centre until the
    // crosshair exists.
    static inline engine::AppLocal<std::function<glm::vec2()>> aimScreenPosition;
    static glm::vec2 ScreenSize();
    static glm::vec2 AimScreenPosition();

    void Start() override;
    virtual void Enable() { SetEnabled(true); }
    virtual void Disable() {}
    virtual void SetTarget(engine::Transform* /*target*/) {}
    virtual void EnterSniperMode() {}
    // The aim ray from the camera through the aim sprite, at most 300 m, triggers included:
    // the hit point, or the point 300 m along the ray.
    virtual glm::vec3 GetBulletTargetPoint();

protected:
    // The ray from the camera through a screen point (pixels, y down).
    void ScreenRay(glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction) const;
};

}  // namespace game
