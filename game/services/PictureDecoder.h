#pragma once
#include <string>

#include "engine/ui/RuntimePictures.h"

namespace game {

// A downloaded picture (PNG, JPEG, …) decoded to RGBA. False, with the reason, for anything
// stb cannot read or a picture larger than kMaxSide on a side.
constexpr int kMaxPictureSide = 2048;
bool DecodePicture(const std::string& bytes, engine::RuntimePicture& out, std::string& error);

}  // namespace game
