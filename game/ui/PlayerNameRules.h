#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// What a nick name may hold. Other players see it over every head and in every list, so it
// is short, one line, and cannot carry characters that break or reorder the text around it.
namespace PlayerNameRules {

inline constexpr size_t kMaxCodePoints = 15;

// Control characters, line and paragraph separators, and the bidirectional embedding,
// override and isolate marks (a name could otherwise turn the rest of a kill line around).
bool IsForbidden(char32_t c);

// The name field's filter: the character as typed, or 0 to drop it (forbidden characters
// and the replacement a malformed byte decodes to).
char32_t FilterTyped(char32_t c);

// Valid UTF-8 of at most kMaxCodePoints code points: malformed bytes and forbidden
// characters are dropped, the rest is cut after the 15th code point.
std::string Clean(std::string_view name);

}  // namespace PlayerNameRules

}  // namespace game
