#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// The keys the game and its menus read. The window maps the physical keys onto these
// (letters by position, so WASD stays under the left hand on any layout); left and right
// Shift and Ctrl are one key each.
enum class KeyCode : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, Tab, Backspace, Shift, Control,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F11,
    Count,
};

constexpr size_t kKeyCount = size_t(KeyCode::Count);

// Names as the headless script writes them: "W", "7", "Space", "Escape", "Return" (also
// "Enter"), "Tab", "Backspace", "Shift", "Ctrl" (also "Control"), "Up", "Down", "Left",
// "Right" (also "UpArrow"…), "F11". Case does not matter.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::string_view KeyName(KeyCode key);  // the first of the names above; "None" for None

}  // namespace engine
