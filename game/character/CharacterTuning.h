#pragma once
#include <string>

#include "game/character/CharacterSupplies.h"

namespace game {

// The character template's tuning values, from content/tuning/character.json. A missing or
// broken file (or field) keeps the defaults below, with an error line naming the problem.
struct CharacterTuning {
    float gravity = 20;              // units/s² while falling
    float speed = 6;                 // units/s at a full stick
    float jumpSpeed = 11;            // units/s upward at the jump
    float maxFallSpeed = 30;         // units/s; a fall never gets faster
    float capsuleHeight = 1.8f;      // m
    float capsuleRadius = 0.35f;     // m
    float headDamageMultiplier = 2;  // a head shot takes this times the body's damage
    CharacterSupplies start;         // what a fresh character carries

    // Read once per process from `path` (default: the content folder's file).
    static const CharacterTuning& Get();
    // Parses a document; false with the reason (fields it could read are kept).
    static bool Parse(const std::string& text, CharacterTuning& out, std::string& error);
};

}  // namespace game
