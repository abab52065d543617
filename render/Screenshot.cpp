/*
 * Copies the back buffer into a top-down RGB picture that can be saved or probed by pixel.
 */
#include "render/Screenshot.h"

#include <algorithm>

#include <stb/stb_image_write.h>

#include "render/Gl.h"

namespace render {

Screenshot Screenshot::Capture(glm::ivec2 size) {
    Screenshot shot;
    if (size.x <= 0 || size.y <= 0) return shot;
    shot.width = size.x;
    shot.height = size.y;
    shot.rgb.resize(size_t(size.x) * size_t(size.y) * 3);
    // Rows are packed without padding. With GL's default alignment of 4, a row 5 pixels wide would
    // take 16 bytes instead of 15 and the read would run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, shot.rgb.data());
    // GL counts rows from the bottom.
    const size_t stride = size_t(size.x) * 3;
    // Swaps each row with its mirror: at height 5 rows 0 and 4, then 1 and 3, while row 2 stays.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(shot.rgb.begin() + ptrdiff_t(size_t(y) * stride),
                         shot.rgb.begin() + ptrdiff_t(size_t(y + 1) * stride),
                         shot.rgb.begin() + ptrdiff_t(size_t(size.y - 1 - y) * stride));
    return shot;
}

bool Screenshot::SavePng(const std::string& path, std::string& error) const {
    // The fields are public, so the buffer is checked against the size before the writer reads it.
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3) {
        error = "no picture to save";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

glm::u8vec3 Screenshot::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0};
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

}  // namespace render
