#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace net {

// A client's text (a room or nick name, a version string) made safe for one log line:
// control characters, quotes and backslashes escaped (\n, \x1b, ...), cut to about
// `maxBytes` with "..." so a line cannot be forged or flooded.
std::string LogText(std::string_view text, size_t maxBytes = 80);

// `text` (valid UTF-8) cut to at most `maxBytes`, never inside a character.
std::string CutUtf8(std::string_view text, size_t maxBytes);

}  // namespace net
