#pragma once

namespace game {

// The collision layers of characters. A character's capsule and its own body-part
// colliders never collide, or the capsule would stand on its own body.
namespace CharacterLayers {
inline constexpr int kPlayer = 8;    // the walking capsule
inline constexpr int kBodyPart = 9;  // hit volumes for shots
// Render layers of the figure: our own body while we see through its eyes goes to
// kFPSInvisible (the first-person camera leaves it out); shown whole, to kPlayerRender.
inline constexpr int kPlayerRender = 12;
inline constexpr int kFPSInvisible = 13;
}  // namespace CharacterLayers

}  // namespace game
