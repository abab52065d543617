#pragma once
#include <cstdint>

namespace game {

// How the shoot button fires; each weapon carries one.
enum class ShootBtnMode : int32_t { ShootOnDown = 0, ShootOnUp = 1 };

}  // namespace game
