#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "game/character/StreamBuffer.h"

namespace net {
class NetworkView;
}

namespace game {

// The character's delayed interpolation for any networked object whose own stream code
// feeds it samples (a car's stream). Copies are shown 0.2 s in the past; before any
// sample is that old, the object waits at its oldest sample.
class SmoothMove : public engine::Component {
public:
    struct Record {
        glm::vec3 pos{0};
        glm::quat rot{1, 0, 0, 0};
        double time = 0;
    };

    net::NetworkView* networkView = nullptr;
    StreamBuffer<Record> BufferedPositions;
    int index = -1;
    float smt = 0;
    // Past its newest sample a copy holds still, or (when this is above 0) goes on along
    // the last two samples' way for at most this long: for fast things whose samples come
    // about as far apart as the display delay (cars).
    float maxExtrapolationSeconds = 0;

    void Awake() override;
    void Update() override;

    // A sample received now (the match controller's server time).
    void AddStreamPack(glm::vec3 pos, glm::quat rot);
    // A sample with the server time its owner wrote it.
    void AddStreamPack(glm::vec3 pos, glm::quat rot, double serverTime);
};

}  // namespace game
