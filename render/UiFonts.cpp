/*
 * Loads one font file into the current ImGui context's atlas at several fixed sizes and picks
 * among them by wanted pixel height. Load fills the list in ascending size and ForSize depends on
 * that order, so Load has to run first; before it, ForSize hands out ImGui's current font.
 */
#include "render/UiFonts.h"

#include <fstream>

namespace render {

namespace {
constexpr float kSizes[] = {16, 24, 36, 54, 80};
constexpr ImWchar kExtraRanges[] = {
    0x2010, 0x205E,  // dashes, quotes, ellipsis
    0x20BD, 0x20BD,  // rouble sign
    0x2116, 0x2116,  // numero sign
    0x2190, 0x2193,  // arrows
    0,
};
}  // namespace

bool UiFonts::Load(const std::string& path, std::string& error) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    fonts_.clear();
    // ImGui asserts on a missing file instead of failing: look first.
    if (!std::ifstream(path, std::ios::binary).good()) {
        error = "UI font " + path + " cannot be read; text falls back to the built-in font (no Cyrillic)";
        fonts_.push_back(atlas.AddFontDefault());
        return false;
    }
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(atlas.GetGlyphRangesCyrillic());
    builder.AddRanges(kExtraRanges);
    ranges_.clear();
    builder.BuildRanges(&ranges_);
    for (float size : kSizes) {
        ImFontConfig config;
        config.OversampleH = size < 30 ? 2 : 1;  // large glyphs are sharp enough as they are
        config.OversampleV = 1;
        if (ImFont* font = atlas.AddFontFromFileTTF(path.c_str(), size, &config, ranges_.Data)) fonts_.push_back(font);
    }
    if (fonts_.empty()) {
        error = "UI font " + path + " could not be loaded; text falls back to the built-in font (no Cyrillic)";
        fonts_.push_back(atlas.AddFontDefault());
        return false;
    }
    return true;
}

// The 5% slack accepts a font slightly smaller than asked: 25 pixels needs 23.75, so the 24 font
// serves, while 26 needs 24.7 and gets the 36 one. Beyond the largest size the last font is
// returned.
ImFont* UiFonts::ForSize(float pixels) const {
    for (ImFont* font : fonts_)
        if (font->FontSize >= pixels * 0.95f) return font;
    return fonts_.empty() ? ImGui::GetFont() : fonts_.back();
}

}  // namespace render
