/*
 * Tells a character's head from its body in one byte.
 */
#pragma once
#include <cstdint>

namespace game {

enum class BodyPart : uint8_t { Body = 0, Head = 1 };

}  // namespace game
