#pragma once
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/ui/TextMetrics.h"

namespace render {

// The UI's text font at a few sizes in the current ImGui context's atlas, so that text of
// any size is drawn from glyphs rasterised near that size. Covers Latin, Cyrillic and the
// punctuation menus use (dashes, ellipsis, №, ₽).
class UiFonts {
public:
    // The font the UI model measures its texts with.
    static constexpr const char* kDefaultPath = engine::TextMetrics::kFontPath;

    // False (with the reason) when the file cannot be read; ImGui's built-in font, which
    // has no Cyrillic, is used then.
    bool Load(const std::string& path, std::string& error);
    ImFont* ForSize(float pixels) const;  // the smallest loaded size that is big enough

private:
    std::vector<ImFont*> fonts_;  // smallest first
    ImVector<ImWchar> ranges_;    // the atlas reads these until it is built
};

}  // namespace render
