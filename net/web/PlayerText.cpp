/*
 * Checks ids and event names byte by byte and cleans player names one code point at a time.
 * CleanPlayerName decodes with Utf8Length, drops malformed bytes and control or format characters,
 * and copies the original bytes of the rest.
 */
#include "net/web/PlayerText.h"

#include <cstdint>

namespace net::web {

namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
size_t Utf8Length(std::string_view s, size_t i, uint32_t& codePoint) {
    // codePoint is set only on success. For C3 A9 the lead byte gives 3, and (3 << 6) | 0x29 makes
    // 0xE9 with length 2.
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) return codePoint = c, 1;
    if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest value that needs n bytes, indexed by n. C0 80 decodes to 0, below 0x80, and is
    // refused.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong, surrogate
    codePoint = cp;
    return n;
}

// Covers zero-width characters and marks that change text direction, besides control codes.
bool IsControlOrFormat(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

}  // namespace

bool IsValidPlayerId(std::string_view id) {
    if (id.size() < 16 || id.size() > 64) return false;
    for (unsigned char c : id)
        if (!IsAsciiAlnum(c) && c != '-') return false;
    return true;
}

std::string CleanPlayerName(std::string_view name, size_t maxCodePoints) {
    std::string out;
    size_t count = 0;
    bool pendingSpace = false;
    for (size_t i = 0; i < name.size() && count < maxCodePoints;) {
        uint32_t cp = 0;
        const size_t n = Utf8Length(name, i, cp);
        if (n == 0) {
            // Skips a single byte, so a valid sequence right after a bad byte is still found.
            ++i;
            continue;
        }
        const bool space = cp == ' ' || cp == '\t' || cp == 0xA0 || cp == 0x3000;
        if (space) {
            pendingSpace = !out.empty();
        } else if (!IsControlOrFormat(cp)) {
            // A space is written only together with the next visible character, so none trails. It
            // is left out when just one place remains, which keeps count within the limit.
            if (pendingSpace && count + 1 < maxCodePoints) {
                out += ' ';
                ++count;
            }
            pendingSpace = false;
            out.append(name.substr(i, n));
            ++count;
        }
        i += n;
    }
    return out.empty() ? "Player" : out;
}

bool IsValidEventName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (unsigned char c : name)
        if (!IsAsciiAlnum(c) && c != '_' && c != '.') return false;
    return true;
}

}  // namespace net::web
