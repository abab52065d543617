#pragma once
#include <string>

#include "game/match/GameMode.h"

namespace game {

// How the menus name a game type: the English caption and the localisation key (of the
// fixed tables or our own) that replaces it.
struct GameModeCaption {
    const char* english;
    const char* key;

    static GameModeCaption Of(GameMode mode);
    static std::string Text(GameMode mode);  // in the language in use
};

}  // namespace game
