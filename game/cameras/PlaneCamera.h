#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "game/cameras/BaseCamera.h"

namespace game {
class PlaneController;

// The plane's view: it rides at an offset in the plane's own frame (behind and above), so it
// banks and pitches with it, lagging a little.
class PlaneCamera : public BaseCamera {
public:
    engine::Ref<PlaneController> m_Character;
    glm::vec3 m_CharacterOffset{0, 1, -6};
    float m_LerpFactor = 6;
    float m_LookDownDegrees = 10;
    float m_DefaultFOV = 60;
    bool asPassenger = false;

    void SeTarget(PlaneController* plane, bool isPassenger);
    void Enable() override { SetEnabled(true); }
    void Disable() override { SetEnabled(false); }
    void LateUpdate() override;
    void Follow(float k);  // one follow update: k of the way to the wanted place
};

}  // namespace game
