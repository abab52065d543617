#pragma once

namespace game {

// Which framing of the third-person camera is in use.
enum class CamMode : int { TPSnormal = 0, TPSnear = 1 };

}  // namespace game
