#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

// A few marks in a text for colour and weight, as the chat writes names:
//   "<b><color=#FF0000>Anna</color></b> : hello"
// Only <b>, </b>, <color=#RRGGBB> and </color> mean anything; any other '<' is text. Text
// from players is escaped first (EscapeRichText), so nobody can colour or enlarge another
// player's chat box: an escaped "<b>" reads as those three characters.
struct TextRun {
    std::string text;
    glm::vec4 color{1, 1, 1, 1};
    bool bold = false;
};

std::vector<TextRun> ParseRichText(std::string_view markup, glm::vec4 baseColor = {1, 1, 1, 1});
// What a reader sees, without the marks.
std::string PlainText(std::string_view markup);
// A player's text made safe to put between marks: '<' and '&' become "&lt;" and "&amp;".
std::string EscapeRichText(std::string_view text);

}  // namespace engine
