#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace net::web {

// A player id as the game makes it on first launch: 16 to 64 characters of letters, digits
// and '-'. The server keeps it private; it is the player's key to their own row.
bool IsValidPlayerId(std::string_view id);

// A display name fit to show to others: invalid UTF-8 and control characters removed, runs
// of spaces folded, trimmed, at most maxCodePoints characters. Empty input gives "Player".
std::string CleanPlayerName(std::string_view name, size_t maxCodePoints = 20);

// An event or parameter name: letters, digits, '_' and '.', 1 to 64 characters.
bool IsValidEventName(std::string_view name);

}  // namespace net::web
