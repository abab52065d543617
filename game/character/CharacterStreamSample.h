#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "net/client/StreamObserver.h"

namespace game {

// The six values a character's owner streams, in wire order: position x, y, z (signed
// 16-bit), body yaw, movement animation index, spine twist (unsigned 8-bit each): 9 bytes.
struct CharacterStreamSample {
    glm::vec3 pos{0};
    float eulerY = 0;  // degrees, 0..360
    uint8_t runAnimIndex = 1;
    float spineY = 0;  // degrees, -100..+80

    void Write(net::StreamWriter& stream) const;
    // False, leaving the sample unchanged, when the stream ran short.
    bool Read(net::StreamReader& stream);
};

}  // namespace game
