#pragma once
#include <cstdint>

namespace game {

// A room's size unless its creator chose a smaller one: the table value of the game type
// (`mode` is the raw "md" value), 10 for a value outside the eight types.
uint8_t MaxPlayersCountPerMode(int mode);

// No room holds more than this; the session and the match controller close a room whose
// maximum or head count goes beyond it.
inline constexpr int kMaxPlayersInRoom = 20;

}  // namespace game
