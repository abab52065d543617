#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {

// A transform's world pose as last handed to (or taken from) Bullet: comparing it with the
// transform tells whether someone moved the object since.
struct PoseStamp {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};

    static PoseStamp Of(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }
    bool operator==(const PoseStamp&) const = default;
};

}  // namespace engine
