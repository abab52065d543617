#pragma once

namespace game {

// The collision layers of characters. A character's capsule and its own body-part
// colliders never collide, or the capsule would stand on its own body.
namespace CharacterLayers {
inline constexpr int kPlayer = 8;    // the walking capsule
inline constexpr int kBodyPart = 9;  // hit volumes for shots
}  // namespace CharacterLayers

}  // namespace game
