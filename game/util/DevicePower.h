#pragma once
#include <cstdint>

namespace game {

// How strong the device is, from its memory sizes (see Device).
enum class DevicePower : int32_t { Weak = 0, Standard = 1, Strong = 2, Top = 3 };

}  // namespace game
