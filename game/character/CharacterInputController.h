#pragma once
#include "engine/core/Component.h"

namespace game {

// Marks the object of a player character for the parts that look for one (the input, the
// cameras, the vehicle seats). It carries no behaviour of its own.
class CharacterInputController : public engine::Component {};

}  // namespace game
