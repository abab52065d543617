/*
 * Measures UTF-8 text by adding up the advances of its characters, read from a TrueType font held
 * in memory, or estimated from the font size when no font could be loaded. The constructor settles
 * which of the two applies, and measuring works either way. Kerning between characters is not
 * counted.
 */
#include "engine/ui/TextMetrics.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <stb_truetype.h>

#include "engine/ui/Utf8.h"

namespace engine {

struct TextMetrics::Font {
    // stbtt_fontinfo points into these bytes, so they must stay unchanged and in place as long as
    // info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float unitsPerPixelHeight = 0;  // scale for a font size of 1 pixel
};

const TextMetrics& TextMetrics::Default() {
    static const TextMetrics metrics(kFontPath);
    return metrics;
}

TextMetrics::TextMetrics(const std::string& fontPath) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in) return;
    auto font = new Font;
    font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = font->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset)) {
        delete font;
        return;
    }
    font->unitsPerPixelHeight = stbtt_ScaleForPixelHeight(&font->info, 1.0f);
    font_ = font;
}

TextMetrics::~TextMetrics() { delete font_; }

float TextMetrics::Advance(char32_t codePoint, float fontSize) const {
    if (!(fontSize > 0)) return 0;
    if (!font_) {
        // DejaVu Sans averages a little over half an em per character.
        return codePoint == U' ' ? fontSize * 0.32f : fontSize * 0.6f;
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font_->info, int(codePoint), &advance, &bearing);
    // The advance comes in the font's own units; it is scaled to a 1-pixel font and then to the
    // requested size.
    return float(advance) * font_->unitsPerPixelHeight * fontSize;
}

float TextMetrics::Width(std::string_view utf8, float fontSize) const {
    float width = 0;
    for (size_t i = 0; i < utf8.size(); i += utf8::SequenceLength(utf8, i)) width += Advance(utf8::DecodeAt(utf8, i), fontSize);
    return width;
}

}  // namespace engine
