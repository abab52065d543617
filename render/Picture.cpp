/*
 * Reads and saves RGBA pictures held in memory, and draws a padlock icon from formulas. Pixels are
 * four bytes each in rows from the top, without padding, and the methods here index by that
 * layout. MakeLockPicture tests sample points with Ink, which combines simple shapes in a unit
 * square, so the icon can be made at any positive size.
 */
#include "render/Picture.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_image_write.h>

namespace render {

// Coordinates outside the picture read as transparent black.
glm::u8vec4 Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Picture::SavePng(const std::string& path, std::string& error) const {
    // The PNG writer reads height rows of width * 4 bytes, so a buffer of another length is
    // refused first.
    if (empty() || rgba.size() != size_t(width) * size_t(height) * 4) {
        error = "no picture to save";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

// Signed distance to a rounded rectangle (negative inside), in picture units 0..1.
float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    // Shrinks the box by the radius, measures the distance to that, then takes the radius off
    // again, which rounds the corners.
    const float qx = std::abs(x - cx) - halfW + radius, qy = std::abs(y - cy) - halfH + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Whether a point of the unit square is ink: the shackle (an arch with two legs into the
// body) or the body without its keyhole.
bool Ink(float x, float y) {
    constexpr float cx = 0.5f, archY = 0.40f, outer = 0.27f, inner = 0.165f, bodyTop = 0.47f;
    const float r = std::hypot(x - cx, y - archY);
    const bool arch = y <= archY && r <= outer && r >= inner;
    // The legs run down to 0.52 while the body starts at 0.70 - 0.245 = 0.455, so they overlap and
    // leave no gap.
    const bool legs = y > archY && y < bodyTop + 0.05f && std::abs(x - cx) <= outer && std::abs(x - cx) >= inner;
    const bool body = RoundedBox(x, y, cx, 0.70f, 0.36f, 0.245f, 0.07f) <= 0;
    const bool keyhole = std::hypot(x - cx, y - 0.655f) <= 0.075f ||
                         (std::abs(x - cx) <= 0.035f && y >= 0.655f && y <= 0.83f);
    return arch || legs || (body && !keyhole);
}

}  // namespace

Picture MakeLockPicture(int size) {
    Picture p;
    if (size <= 0) return p;
    p.width = p.height = size;
    p.rgba.assign(size_t(size) * size_t(size) * 4, 0);
    constexpr int kSamples = 4;  // per axis, for smooth edges
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += Ink((float(x) + (float(sx) + 0.5f) / kSamples) / float(size),
                                (float(y) + (float(sy) + 0.5f) / kSamples) / float(size));
            uint8_t* px = &p.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // Clear pixels are white too, so filtering the icon does not darken its edges.
            px[0] = px[1] = px[2] = 255;
            // Alpha is the share of samples in ink: 8 of 16 gives 127, all 16 give 255.
            px[3] = uint8_t(255 * hits / (kSamples * kSamples));
        }
    return p;
}

}  // namespace render
