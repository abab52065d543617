#pragma once
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/character/BufferRecord.h"
#include "game/character/StreamBuffer.h"

namespace game {

// Where a character's copy stands at `renderTime` (server time minus the display delay),
// from the samples received. Pitch and roll stay as they are (`currentEuler`); only the
// yaw comes from the stream.
struct CopyPose {
    glm::vec3 pos{0};
    glm::quat rot{1, 0, 0, 0};
    float spineY = 0;
};

class CopyPlacement {
public:
    static constexpr double kDisplayDelaySeconds = 0.2;

    // Empty when the copy should stay where it is: no samples, or none older than
    // `renderTime` yet. `index` is the sample blended from (-1 when none).
    static std::optional<CopyPose> Place(const StreamBuffer<BufferRecord>& buffer, double renderTime,
                                         glm::vec3 currentEuler, int& index);
};

}  // namespace game
