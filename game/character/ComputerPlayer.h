#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// Marks a character that the computer plays: the master client drives it through the same
// stick, aim and fire a player's input uses, and everyone sees it as a player by this name.
// Added by the character on every client when its spawn data carries a name (element 2).
class ComputerPlayer : public engine::Component {
public:
    std::string name;
};

}  // namespace game
