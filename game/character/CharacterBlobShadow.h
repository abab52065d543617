#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
namespace game {

class CharacterMotor;

// The blob shadow of copies: the cheap stand-in for real shadows, laid on what is under
// the character only while it is on screen and near the camera.
class CharacterBlobShadow : public engine::Component {
public:
    static constexpr float kShadowFarthest = 26;

    engine::Ref<engine::GameObject> shadowPlane;
    uint32_t shadowPlaneLayers = 0xFFFFFFFFu;
    glm::vec3 viewPos{0};

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void EnableShadow(bool enable);

private:
    void UpdateBlobShadow();

    CharacterMotor* motor_ = nullptr;  // the hub on this same object
    engine::EventSubscriptions events_;
};

}  // namespace game
