/*
 * Converts floats to small integers and colours to and from hex text, and walks object
 * hierarchies. The number and colour routines give a defined result for every input, NaN and bad
 * text included, so callers need no checks of their own beyond ParsedColor::ok().
 */
#include "game/util/GeneralUtils.h"

#include <bit>
#include <cmath>

namespace game {

namespace {

// Float to integer conversion is only defined inside the target's range, so every value
// is clamped first.
template <class Int>
Int TruncateClamped(float value, float lowest, float highest) {
    // NaN fails both comparisons below and would reach the undefined conversion, so it is caught
    // first.
    if (std::isnan(value)) return 0;
    if (value <= lowest) return Int(lowest);
    if (value >= highest) return Int(highest);
    // Here -1.7 becomes -1 and 254.9 becomes 254.
    return Int(value);  // truncates toward zero
}

int ChannelByte(float channel) {
    if (std::isnan(channel)) return 0;
    // Rounds rather than truncates: 0.5 gives 127.5, then 128, which ColorToHex writes as "80".
    return int(std::lround(std::fmin(std::fmax(channel, 0.0f), 1.0f) * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int16_t GeneralUtils::ShortIt(float digit) { return TruncateClamped<int16_t>(digit, -32768.0f, 32767.0f); }

uint8_t GeneralUtils::ByteIt(float digit) { return TruncateClamped<uint8_t>(digit, 0.0f, 255.0f); }

// Alpha is not written, so a round trip through HexToColor returns it as 1.
std::string GeneralUtils::ColorToHex(const glm::vec4& color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int i = 0; i < 3; ++i) {
        const int b = ChannelByte(color[i]);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

GeneralUtils::ParsedColor GeneralUtils::HexToColor(std::string_view hex) {
    ParsedColor out;
    std::string_view digits = hex;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (digits.size() < 6) {
        out.error = "colour \"" + std::string(hex) + "\" needs six hex digits, has " + std::to_string(digits.size()) +
                    " characters";
        return out;
    }
    for (int channel = 0; channel < 3; ++channel) {
        const int hi = HexDigit(digits[2 * channel]);
        const int lo = HexDigit(digits[2 * channel + 1]);
        if (hi < 0 || lo < 0) {
            // The position is reported within the text as passed in, '#' included: "#12G456" fails
            // at digit 2, reported as 3.
            const size_t at = size_t(2 * channel + (hi < 0 ? 0 : 1));
            out.error = "colour \"" + std::string(hex) + "\" has a non-hex character at " +
                        std::to_string(at + (hex.size() - digits.size()));
            // Earlier channels may already be filled in, so a refused text goes back to opaque
            // black.
            out.color = {0, 0, 0, 1};
            return out;
        }
        out.color[channel] = float(hi * 16 + lo) / 255.0f;
    }
    return out;
}

void GeneralUtils::SetLayerRecursively(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    // Recursion goes one call deep per hierarchy level.
    for (engine::Transform* child : object.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

int GeneralUtils::LayerMaskToIntLayer(int mask) {
    if (mask <= 0) return 31;
    // For mask 10 (binary 1010) the bit width is 4, giving layer 3; lower set bits are ignored.
    return std::bit_width(unsigned(mask)) - 1;
}

void GeneralUtils::RemoveAllChildren(engine::Transform& parent) {
    // Destroying only marks the objects, but copy the list anyway: it is not ours.
    const std::vector<engine::Transform*> children = parent.children();
    for (engine::Transform* child : children) child->gameObject().world().Destroy(&child->gameObject());
}

}  // namespace game
