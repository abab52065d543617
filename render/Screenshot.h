#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace render {

// A picture of the screen: RGB bytes, rows from the top.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // Reads the current GL framebuffer (the frame just drawn, before it is shown).
    static Screenshot Capture(glm::ivec2 size);
    // False with the reason (empty picture, unwritable path) in `error`.
    bool SavePng(const std::string& path, std::string& error) const;
    glm::u8vec3 PixelAt(int x, int y) const;  // black outside the picture
};

}  // namespace render
