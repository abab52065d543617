/*
 * Translates between key codes and their text names. Letters and digits are computed from their
 * offset in the enum, which relies on A to Z and Alpha0 to Alpha9 being contiguous and in order.
 * The remaining keys go through one alias table searched from the front in both directions, so the
 * order of its entries decides which name is reported.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

struct Alias {
    std::string_view name;
    KeyCode key;
};

// Names other than the letters and digits; the first name of a key is its own.
constexpr std::array kNamed{
    Alias{"Space", KeyCode::Space},         Alias{"Escape", KeyCode::Escape},
    Alias{"Esc", KeyCode::Escape},          Alias{"Return", KeyCode::Return},
    Alias{"Enter", KeyCode::Return},        Alias{"Tab", KeyCode::Tab},
    Alias{"Backspace", KeyCode::Backspace}, Alias{"Shift", KeyCode::Shift},
    Alias{"Ctrl", KeyCode::Control},        Alias{"Control", KeyCode::Control},
    Alias{"Up", KeyCode::UpArrow},          Alias{"UpArrow", KeyCode::UpArrow},
    Alias{"Down", KeyCode::DownArrow},      Alias{"DownArrow", KeyCode::DownArrow},
    Alias{"Left", KeyCode::LeftArrow},      Alias{"LeftArrow", KeyCode::LeftArrow},
    Alias{"Right", KeyCode::RightArrow},    Alias{"RightArrow", KeyCode::RightArrow},
    Alias{"F11", KeyCode::F11},
};

constexpr std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                         "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// The casts to unsigned char matter: std::tolower is undefined for negative values other than EOF,
// which a plain char can hold for non-ASCII bytes.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// "w" is raised to 'W', offset 22 from A, and "7" gives Alpha0 + 7. Other single characters fall
// through to the table, which has no one-character names, so they yield nullopt, as do the empty
// string and "None".
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = char(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return KeyCode(int(KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return KeyCode(int(KeyCode::Alpha0) + (c - '0'));
    }
    for (const Alias& a : kNamed)
        if (SameIgnoringCase(a.name, name)) return a.key;
    return std::nullopt;
}

// Returns views of string literals, so the result stays valid for the whole run. Return gives
// "Return" and not "Enter", because that entry comes first.
std::string_view KeyName(KeyCode key) {
    if (key >= KeyCode::A && key <= KeyCode::Z) return kLetters[int(key) - int(KeyCode::A)];
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) return kDigits[int(key) - int(KeyCode::Alpha0)];
    for (const Alias& a : kNamed)
        if (a.key == key) return a.name;
    return "None";
}

}  // namespace engine
