#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace render {

// A small RGBA picture in memory, rows from the top: what the UI draws on its images.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    glm::u8vec4 At(int x, int y) const;  // transparent black outside
    bool SavePng(const std::string& path, std::string& error) const;
};

// The padlock on rooms with a password: a white shackle over a white body with a keyhole
// cut through it, anti-aliased, on transparent; the image's tint colours it.
Picture MakeLockPicture(int size);

}  // namespace render
