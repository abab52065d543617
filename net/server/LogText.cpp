/*
 * Shortens text by bytes while keeping UTF-8 characters whole; LogText also escapes it.
 */
#include "net/server/LogText.h"

#include <algorithm>

#include <fmt/format.h>

namespace net {

std::string LogText(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // Tested before each byte, so an escape may overshoot: from 79 of 80 bytes, \x1b brings
        // out to 83 and the dots to 86.
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        // Without the cast, a signed char would make UTF-8 bytes negative, and they would pass the
        // test for control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += fmt::format("\\x{:02x}", c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    // Do not leave half a UTF-8 sequence before the "...".
    if (out.size() > 3 && out.compare(out.size() - 3, 3, "...") == 0) {
        size_t end = out.size() - 3;
        size_t lead = end;
        while (lead > 0 && (static_cast<unsigned char>(out[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead > 0 && static_cast<unsigned char>(out[lead - 1]) >= 0xC0) {
            const auto b = static_cast<unsigned char>(out[lead - 1]);
            const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            // A two-byte character cut after its lead byte has 1 of 2 bytes, so that byte goes and
            // the dots stay.
            if (end - (lead - 1) < need) out.erase(lead - 1, end - (lead - 1));
        }
    }
    return out;
}

std::string CutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[end] is the first byte dropped; while it is a continuation byte, the cut moves left.
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

}  // namespace net
