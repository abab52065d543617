/*
 * Fits a text into a box by trying sizes: the text is split at its line breaks, optionally wrapped
 * and measured, then laid out again slightly smaller until it fits or the smallest size is
 * reached. What is still too much loses whole lines, and lines that are too wide are cut to an
 * ellipsis. During the search the lines are views into the caller's text; only the result owns its
 * strings. Measuring, wrapping and cutting share one tolerance, so a line accepted by one step is
 * not rejected by the next.
 */
#include "engine/ui/TextFit.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/ui/Utf8.h"

namespace engine {

namespace {

constexpr float kSlack = 0.5f;  // reference pixels a text may touch past its box (rounding)

// Empty lines are kept: "a\n" gives "a" and "", and an empty text gives one empty line, so the
// result always has an entry.
std::vector<std::string_view> HardLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t brk = text.find('\n', start);
        lines.push_back(text.substr(start, brk == std::string_view::npos ? std::string_view::npos : brk - start));
        if (brk == std::string_view::npos) break;
        start = brk + 1;
    }
    return lines;
}

// Breaks one line between words (inside a word only when the word alone is too wide).
void Wrap(std::string_view line, float fontSize, float width, const TextMetrics& metrics,
          std::vector<std::string_view>& out) {
    while (true) {
        size_t i = 0;
        while (i < line.size() && line[i] == ' ') ++i;  // a wrapped line starts at its word
        if (i > 0 && !out.empty()) line.remove_prefix(i);
        if (metrics.Width(line, fontSize) <= width + kSlack) {
            out.push_back(line);
            return;
        }
        // The last space before the width runs out, else the last character that fits.
        float x = 0;
        size_t lastSpace = std::string_view::npos, fitEnd = 0;
        for (size_t p = 0; p < line.size(); p += utf8::SequenceLength(line, p)) {
            // The space is noted before the width check, so a word that just fits can be broken at
            // the space right after it, even when that space is already too far.
            if (line[p] == ' ') lastSpace = p;
            x += metrics.Advance(utf8::DecodeAt(line, p), fontSize);
            if (x > width + kSlack) break;
            fitEnd = p + utf8::SequenceLength(line, p);
        }
        // If the width runs out inside "three" of "one two three", the cut is 7: "one two" is
        // stored and the next pass drops the space before "three". A space at index 0 is no use as
        // a cut, since nothing would be taken.
        size_t cut = lastSpace != std::string_view::npos && lastSpace > 0 ? lastSpace : fitEnd;
        // Each pass must take at least one character, or the loop would never end in a very narrow
        // box.
        if (cut == 0) cut = utf8::SequenceLength(line, 0);  // not even one character fits
        out.push_back(line.substr(0, cut));
        line.remove_prefix(cut);
        if (line.empty()) return;
    }
}

std::vector<std::string_view> Lines(std::string_view text, float fontSize, float width, bool wrap,
                                    const TextMetrics& metrics) {
    std::vector<std::string_view> lines;
    for (std::string_view hard : HardLines(text)) {
        if (wrap) Wrap(hard, fontSize, width, metrics, lines);
        else lines.push_back(hard);
    }
    return lines;
}

bool Fits(const std::vector<std::string_view>& lines, float fontSize, glm::vec2 box, const TextMetrics& metrics) {
    if (float(lines.size()) * TextMetrics::LineHeight(fontSize) > box.y + kSlack) return false;
    for (std::string_view line : lines)
        if (metrics.Width(line, fontSize) > box.x + kSlack) return false;
    return true;
}

}  // namespace

std::string Ellipsize(std::string_view line, float fontSize, float width, const TextMetrics& metrics) {
    // What is left for the text once the ellipsis has its place. When this is negative the first
    // character already breaks the loop, and the result is the ellipsis alone.
    const float room = width + kSlack - metrics.Width(kEllipsis, fontSize);
    float x = 0;
    size_t end = 0;
    for (size_t p = 0; p < line.size(); p += utf8::SequenceLength(line, p)) {
        x += metrics.Advance(utf8::DecodeAt(line, p), fontSize);
        if (x > room) break;
        end = p + utf8::SequenceLength(line, p);
    }
    while (end > 0 && line[end - 1] == ' ') --end;  // "Battle…", not "Battle …"
    std::string out(line.substr(0, end));
    out += kEllipsis;
    return out;
}

FittedText FitText(std::string_view text, float fontSize, glm::vec2 box, const TextFitRules& rules,
                   const TextMetrics& metrics) {
    FittedText fitted;
    // The negated test also catches a NaN size; the result then has no lines and a font size of 0.
    if (text.empty() || !(fontSize > 0)) return fitted;
    box = glm::max(box, glm::vec2(0));
    const float smallest = fontSize * std::clamp(rules.minFontScale, 0.1f, 1.0f);

    // The largest size from the given one down to the smallest at which it all fits.
    float size = fontSize;
    std::vector<std::string_view> lines = Lines(text, size, box.x, rules.wrap, metrics);
    bool fits = Fits(lines, size, box, metrics);
    while (!fits && size > smallest) {
        // Takes 5% off per step but lands exactly on the smallest size: 20 with a scale of 0.8
        // tries 19, 18.05, about 17.15, about 16.29 and then 16. The lines are rebuilt each time
        // because smaller letters move the wrap points.
        size = std::max(smallest, size * 0.95f);
        lines = Lines(text, size, box.x, rules.wrap, metrics);
        fits = Fits(lines, size, box, metrics);
    }
    fitted.fontSize = size;

    const float lineHeight = TextMetrics::LineHeight(size);
    // Whole lines only: a box 50 high with lines of 16 has room for 3.
    size_t room = size_t(std::max(0.0f, std::floor((box.y + kSlack) / lineHeight)));
    if (room == 0) {
        room = 1;
        fitted.overflows = true;  // one line is drawn, taller than its box
    }
    size_t first = 0, count = lines.size();
    bool cutAtEnd = false;
    if (count > room) {
        fitted.shortened = true;
        // With 5 lines and room for 3, this shows indexes 2 to 4, without an ellipsis to mark the
        // dropped start.
        if (rules.keepLastLines) first = count - room;
        else cutAtEnd = true;
        count = room;
    }
    for (size_t i = first; i < first + count; ++i) {
        std::string_view line = lines[i];
        FittedText::Line out;
        const bool lastShown = i + 1 == first + count;
        // When later lines were dropped, the last one shown gets an ellipsis even if it fits by
        // itself, so the reader sees that text is missing.
        if (metrics.Width(line, size) > box.x + kSlack || (cutAtEnd && lastShown)) {
            out.text = Ellipsize(line, size, box.x, metrics);
            fitted.shortened = true;
        } else {
            out.text = std::string(line);
        }
        out.width = metrics.Width(out.text, size);
        if (out.width > box.x + kSlack) fitted.overflows = true;  // narrower than "…"
        fitted.size.x = std::max(fitted.size.x, out.width);
        fitted.lines.push_back(std::move(out));
    }
    fitted.size.y = float(fitted.lines.size()) * lineHeight;
    return fitted;
}

}  // namespace engine
