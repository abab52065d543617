#pragma once
#include <cstdint>

#include "engine/physics/LayerMatrix.h"
#include "game/character/CharacterLayers.h"

namespace game {

namespace CombatLayers {
// Thrown and fired bodies: they never collide with each other.
inline constexpr int kProjectile = 10;
// What stops a blast or a flame: walls and props, not characters or flying things.
inline constexpr uint32_t kShelter = ~(engine::LayerBit(CharacterLayers::kPlayer) |
                                       engine::LayerBit(CharacterLayers::kBodyPart) | engine::LayerBit(kProjectile));
// What a shot's line test sees: everything but a character's walking capsule, which wraps
// its hit volumes (a shot must reach the head to be a head shot).
inline constexpr uint32_t kShotTargets = ~engine::LayerBit(CharacterLayers::kPlayer);
}  // namespace CombatLayers

}  // namespace game
