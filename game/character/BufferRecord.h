#pragma once
#include <glm/vec3.hpp>

namespace game {

// One received sample of a character's stream.
struct BufferRecord {
    glm::vec3 pos{0};
    double time = 0;    // server time the owner wrote it
    float eulerY = 0;   // body yaw, degrees
    float spineY = 0;   // spine twist, degrees
};

}  // namespace game
