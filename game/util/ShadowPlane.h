#pragma once
#include <functional>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/MeshRenderer.h"

namespace game {

// A blob shadow: a flat mesh (this component's own object, usually a child of a
// character) laid on the ground under it after every frame, hidden when there is no ground
// within reach.
class ShadowPlane : public engine::Component {
public:
    struct Hit {
        glm::vec3 point;
        glm::vec3 normal;
    };
    // A line cast from `from` to `to` against the layers of the mask. Physics installs the
    // real one per App; until then the ground is flat at y = 0.
    using LineCast = std::function<std::optional<Hit>(glm::vec3 from, glm::vec3 to, int layerMask)>;
    static inline engine::AppLocal<LineCast> lineCast;
    static std::optional<Hit> FlatGround(glm::vec3 from, glm::vec3 to, int layerMask);

    engine::Ref<engine::MeshRenderer> shadowPlane;  // found on this object when it starts
    int shadowPlaneLayers = ~0;
    std::optional<Hit> hitinfo;  // the last cast's result

    void Start() override;
    void LateUpdate() override;

    static constexpr float kCastAbove = 0.1f;
    static constexpr float kCastBelow = 10.0f;
    static constexpr float kLift = 0.02f;  // off the surface, so it does not flicker into it
};

}  // namespace game
