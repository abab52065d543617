/*
 * Splits marked-up text into runs of one colour and weight, and escapes plain text so that it
 * reads back unchanged. ParseRichText collects characters in a buffer and flushes it as a run
 * before each style change. PlainText joins the runs of that same parser, so both agree on what is
 * a mark.
 */
#include "engine/ui/RichText.h"

#include <cstdlib>

namespace engine {

namespace {

// A mark cut short by the end of `s` simply fails to match. `at` must not exceed the size, or
// substr throws.
bool StartsWith(std::string_view s, size_t at, std::string_view prefix) { return s.substr(at, prefix.size()) == prefix; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view s, glm::vec4 baseColor) {
    std::vector<TextRun> runs;
    std::vector<glm::vec4> colors{baseColor};
    // A depth, not a flag: in "<b><b>x</b>y" the y is still bold.
    int bold = 0;
    std::string text;
    auto flush = [&] {
        if (text.empty()) return;
        runs.push_back({text, colors.back(), bold > 0});
        text.clear();
    };
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            if (StartsWith(s, i, "&lt;")) { text += '<'; i += 4; continue; }
            if (StartsWith(s, i, "&amp;")) { text += '&'; i += 5; continue; }
        }
        if (s[i] == '<') {
            if (StartsWith(s, i, "<b>")) { flush(); ++bold; i += 3; continue; }
            if (StartsWith(s, i, "</b>")) { flush(); bold = bold > 0 ? bold - 1 : 0; i += 4; continue; }
            if (StartsWith(s, i, "</color>")) {
                flush();
                // The base colour stays at the bottom, so colors.back() remains valid after a
                // stray "</color>".
                if (colors.size() > 1) colors.pop_back();
                i += 8;
                continue;
            }
            // The whole mark is 15 characters; the size test comes first so that s[i + 14] is in
            // range.
            if (StartsWith(s, i, "<color=#") && i + 15 <= s.size() && s[i + 14] == '>') {
                int v[6];
                bool ok = true;
                for (int k = 0; k < 6; ++k) ok = ok && (v[k] = HexDigit(s[i + 8 + size_t(k)])) >= 0;
                if (ok) {
                    flush();
                    // "FF8000" gives 255, 128 and 0, so about 1, 0.5 and 0; alpha comes from the
                    // base colour.
                    colors.push_back({float(v[0] * 16 + v[1]) / 255.0f, float(v[2] * 16 + v[3]) / 255.0f,
                                      float(v[4] * 16 + v[5]) / 255.0f, baseColor.a});
                    i += 15;
                    continue;
                }
            }
        }
        // Unknown or malformed marks end up here and are kept as text, one byte at a time.
        text += s[i++];
    }
    flush();
    return runs;
}

std::string PlainText(std::string_view markup) {
    std::string out;
    for (const TextRun& run : ParseRichText(markup)) out += run.text;
    return out;
}

std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // '&' is escaped too, so a typed "&lt;" becomes "&amp;lt;" and parses back to "&lt;", not
        // to '<'.
        if (c == '<') out += "&lt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

}  // namespace engine
