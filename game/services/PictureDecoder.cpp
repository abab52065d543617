/*
 * Decodes in two passes, the header for the size and then the pixels, and fills `out` only once
 * both have succeeded.
 */
#include "game/services/PictureDecoder.h"

#include <climits>

#include <stb/stb_image.h>

namespace game {

bool DecodePicture(const std::string& bytes, engine::RuntimePicture& out, std::string& error) {
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.empty() || bytes.size() > INT_MAX) {
        error = "no picture";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The size first, so a hostile header cannot make us allocate a huge picture.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        error = std::string("not a picture: ") + stbi_failure_reason();
        return false;
    }
    // A side of 2048 passes and 2049 does not, which holds the decoded pixels to 2048 x 2048 x 4 =
    // 16777216 bytes.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        error = "picture of " + std::to_string(width) + "x" + std::to_string(height) + " is too large";
        return false;
    }
    // The final 4 forces RGBA whatever the source holds; `channels` still reports the source's own
    // count.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("cannot decode: ") + stbi_failure_reason();
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    // The pixels belong to stb and are released after the copy.
    stbi_image_free(pixels);
    return true;
}

}  // namespace game
