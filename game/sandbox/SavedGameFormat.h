#pragma once
#include <string>
#include <string_view>

#include "game/sandbox/SavedGameInfo.h"

namespace game {

// The saved-game document, a JSON text of a fixed shape that older versions wrote and read
// (see SAVED_GAMES.md beside this file):
//   { "scene_name": "Farm","custom_game_title": "Fort game_03:07:09","objects": [{...},{...},]}
// Every object is followed by a comma, the last one too; numbers are a float's general
// form with seven significant digits and a point as decimal separator.
namespace SavedGameFormat {

// A 32-bit float as the document writes it: "90", "0.5", "-3.25", "1.234568E+07",
// "1E-06". Non-finite values are written as 0 (JSON has no word for them).
std::string FormatNumber(float value);

// A JSON string literal with its quotes; every control character escaped.
std::string QuoteString(std::string_view text);

std::string Write(const SavedGameInfo& game);

struct ReadResult {
    bool ok = false;
    std::string error;  // why not, when !ok
    SavedGameInfo game;
};

// The documents this version and older ones wrote (trailing commas included). A missing or
// mistyped key reads as empty or 0; more than `maxItems` objects are cut off; an item whose
// numbers are not finite is dropped. Never throws.
inline constexpr size_t kMaxItems = 2000;
ReadResult Read(std::string_view document, size_t maxItems = kMaxItems);

}  // namespace SavedGameFormat
}  // namespace game
