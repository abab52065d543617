#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Text in the UI model is UTF-8 (nick names and captions are often Russian), while limits
// count characters. A malformed byte counts as one character and is never split further.

// Length in bytes of the code point that starts at `pos` (1 for a malformed byte).
size_t SequenceLength(std::string_view text, size_t pos);
// Decodes the code point at `pos`; U+FFFD for a malformed sequence.
char32_t DecodeAt(std::string_view text, size_t pos);
size_t CountCodePoints(std::string_view text);
// The first `maxCodePoints` characters of the text.
std::string_view Truncate(std::string_view text, size_t maxCodePoints);
// Appends a code point; surrogates and values past U+10FFFF become U+FFFD.
void Append(std::string& text, char32_t codePoint);
// Removes the last character (false when the text is empty).
bool PopBack(std::string& text);

}  // namespace engine::utf8
