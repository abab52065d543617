#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// The id of an animator parameter or event name (32-bit FNV-1a). Callers hash a name once,
// into a static constant, and pass the number in the frame's calls.
constexpr uint32_t AnimatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

}  // namespace engine
