#pragma once
#include <string>

#include "engine/core/AppLocal.h"
#include "game/match/GameMode.h"

namespace game {

// The game type of this client's session. Set before connecting, creating or joining a
// room; everything that depends on the game type reads it here (the room's "md" only
// serves matchmaking and the room list).
inline engine::AppLocal<GameMode> CurrentGameMode;

// A saved sandbox game as the saved-games screen hands it over before creating the room.
struct SavedGame {
    std::string title;
    std::string sceneName;
    std::string itemsJson;  // the placed items, as stored
};

// The match configuration; one per App, held by the match controller.
struct GameConfigData {
    double levelDuration = 220;  // seconds of one period of the match clock
    SavedGame savedGame;
};

}  // namespace game
