/*
 * Steps through UTF-8 text a character at a time and encodes code points back into it. Counting,
 * truncating and popping all advance by SequenceLength, so they agree on where a character ends.
 * DecodeAt uses the same lengths but judges the decoded value too, since the byte pattern alone
 * does not show it to be valid.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length a lead byte announces, 0 when it cannot start a sequence.
size_t AnnouncedLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    // Leads from F5 up would encode values past U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}
}  // namespace

size_t SequenceLength(std::string_view text, size_t pos) {
    if (pos >= text.size()) return 0;
    size_t n = AnnouncedLength((unsigned char)text[pos]);
    // A sequence cut off by the end of the text counts as one malformed byte, so the loop below
    // stays in bounds.
    if (n == 0 || pos + n > text.size()) return 1;
    for (size_t i = 1; i < n; ++i)
        if (!IsContinuation((unsigned char)text[pos + i])) return 1;
    return n;
}

char32_t DecodeAt(std::string_view text, size_t pos) {
    if (pos >= text.size()) return kReplacement;
    const auto lead = (unsigned char)text[pos];
    size_t n = SequenceLength(text, pos);
    if (n == 1) return lead < 0x80 ? char32_t(lead) : kReplacement;
    // The mask drops the length bits of the lead. For D0 96, n is 2: D0 & 1F gives 10, then (10 <<
    // 6) | 16 gives U+0416.
    char32_t cp = lead & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) cp = (cp << 6) | ((unsigned char)text[pos + i] & 0x3F);
    // Overlong forms and surrogates are malformed even when the bytes line up.
    static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return kReplacement;
    return cp;
}

size_t CountCodePoints(std::string_view text) {
    size_t count = 0;
    // SequenceLength is at least 1 while pos is inside the text, so the loop ends.
    for (size_t pos = 0; pos < text.size(); pos += SequenceLength(text, pos)) ++count;
    return count;
}

std::string_view Truncate(std::string_view text, size_t maxCodePoints) {
    size_t pos = 0;
    for (size_t i = 0; i < maxCodePoints && pos < text.size(); ++i) pos += SequenceLength(text, pos);
    return text.substr(0, pos);
}

void Append(std::string& text, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        text += char(cp);
    } else if (cp < 0x800) {
        // U+0416 gives C0 | 10 = D0 here and 80 | 16 = 96 next.
        text += char(0xC0 | (cp >> 6));
        text += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        text += char(0xE0 | (cp >> 12));
        text += char(0x80 | ((cp >> 6) & 0x3F));
        text += char(0x80 | (cp & 0x3F));
    } else {
        text += char(0xF0 | (cp >> 18));
        text += char(0x80 | ((cp >> 12) & 0x3F));
        text += char(0x80 | ((cp >> 6) & 0x3F));
        text += char(0x80 | (cp & 0x3F));
    }
}

bool PopBack(std::string& text) {
    if (text.empty()) return false;
    // Walk forward so that a malformed tail is removed one byte at a time, as it was counted.
    size_t last = 0;
    for (size_t pos = 0; pos < text.size(); pos += SequenceLength(text, pos)) last = pos;
    text.erase(last);
    return true;
}

}  // namespace engine::utf8
