#include "game/ui/PlayerNameRules.h"

#include "engine/ui/Utf8.h"

namespace game {

namespace PlayerNameRules {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

bool IsForbidden(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // C0, DEL, C1
    if (c == 0x2028 || c == 0x2029) return true;
    if (c >= 0x202A && c <= 0x202E) return true;
    if (c >= 0x2066 && c <= 0x2069) return true;
    return false;
}

char32_t FilterTyped(char32_t c) { return IsForbidden(c) || c == kReplacement ? 0 : c; }

std::string Clean(std::string_view name) {
    std::string out;
    size_t count = 0;
    for (size_t pos = 0; pos < name.size() && count < kMaxCodePoints; pos += engine::utf8::SequenceLength(name, pos)) {
        const char32_t c = engine::utf8::DecodeAt(name, pos);
        // A real U+FFFD in the input is three bytes long; a malformed byte is one.
        if (c == kReplacement && engine::utf8::SequenceLength(name, pos) == 1) continue;
        if (IsForbidden(c)) continue;
        engine::utf8::Append(out, c);
        ++count;
    }
    return out;
}

}  // namespace PlayerNameRules

}  // namespace game
