#pragma once
#include "game/match/GameMode.h"

namespace game {

// How the menus name a game type: the English caption and, where the tables have one, the
// localisation key that replaces it.
struct GameModeCaption {
    const char* english;
    const char* key;  // "" for the types the tables have no text for

    static GameModeCaption Of(GameMode mode);
};

}  // namespace game
