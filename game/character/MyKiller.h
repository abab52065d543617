#pragma once
#include <cstdint>

namespace game {

// A character that killed the local one, and how often (for the revenge event).
struct MyKiller {
    int32_t id = 0;
    int32_t killsCount = 0;
};

}  // namespace game
