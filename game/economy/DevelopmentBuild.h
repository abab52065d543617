#pragma once

namespace game {

// The development switch: test grants, diagnostics and no ads. Set by the CMake option
// ARENA_DEV_BUILD; release builds leave it off.
#ifdef ARENA_DEV_BUILD
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

}  // namespace game
