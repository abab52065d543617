#pragma once
#include <string>
#include <string_view>

namespace engine {

// How wide a text is drawn, in the pixels its font size is given in. The UI model lays
// texts out with it (ellipsis, wrapping, the layout check) and the window draws with the
// same font file, so what the model measures is what the screen shows: a headless client
// and a test know whether a caption fits without a window. Without the font file the
// widths are estimated from the font size (and the log says so once).
class TextMetrics {
public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // The metrics of kFontPath, loaded once per process.
    static const TextMetrics& Default();

    explicit TextMetrics(const std::string& fontPath);
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    bool hasFont() const { return font_ != nullptr; }
    // The advance of a line of UTF-8 text (no line breaks) at a font size.
    float Width(std::string_view utf8, float fontSize) const;
    // The advance of one character.
    float Advance(char32_t codePoint, float fontSize) const;
    // Lines are drawn this far apart: the font size itself.
    static float LineHeight(float fontSize) { return fontSize; }

private:
    struct Font;
    Font* font_ = nullptr;
};

}  // namespace engine
