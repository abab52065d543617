#pragma once
#include <string>
#include <string_view>

namespace game {

// Comparing texts without regard to case, for any script a room name may be written in
// (Latin, Cyrillic, Greek…): code points are lowered through the C library's UTF-8 tables.
namespace CaseFolding {

std::string Lower(std::string_view utf8);

}  // namespace CaseFolding

}  // namespace game
