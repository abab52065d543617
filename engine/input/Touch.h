#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

// Where a finger is in its life during one frame. Each finger shows Began in exactly one
// frame and Ended (or Canceled, when the system took it away) in exactly one later frame,
// so a tap that starts and ends between two frames is still seen.
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame, in screen pixels (origin top-left, y down).
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};  // since the previous frame; zero in the Began frame
};

}  // namespace engine
