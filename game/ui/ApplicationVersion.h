#pragma once

namespace game {

// The version the main menu shows; the service is told networkGameVersion instead.
inline constexpr const char* kApplicationVersion = "1.0.0";

}  // namespace game
