#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/Picture.h"

namespace game {
struct MapLayout;
}

namespace render {

class Renderer;

// Pictures of maps drawn from the maps themselves: the map's blocks seen from above at
// three quarters, under its own sky, fog and ambient light, for the map buttons and the
// room rows. Each picture is drawn once into a texture and kept (UiPictures caches them).
// Needs a current GL 3.3 context from Init to Release.
class MapPictures {
public:
    static constexpr glm::ivec2 kSize{512, 288};  // drawn smaller on buttons, mip-mapped

    MapPictures();
    ~MapPictures();
    MapPictures(const MapPictures&) = delete;
    MapPictures& operator=(const MapPictures&) = delete;

    bool Init(std::string& error);
    void Release();

    // The viewpoint over a map: looking down at its ground's middle from the south-west,
    // as close as keeps the whole ground in the picture.
    struct Viewpoint {
        glm::vec3 eye{0};
        glm::vec3 target{0};
        float fieldOfView = 40;
        float nearestGround = 0;  // distance from the eye to the nearest ground corner
        float farthestGround = 0;
    };
    static Viewpoint ViewOf(const game::MapLayout& layout, float aspect);

    // A new GL texture (the caller owns it) with the map drawn on it, rows from the bottom
    // as GL keeps them; 0 when GL fails.
    unsigned DrawTexture(const game::MapLayout& layout, glm::ivec2 size = kSize);
    // The same, read back into memory (tools and tests).
    Picture DrawPicture(const game::MapLayout& layout, glm::ivec2 size = kSize);

private:
    bool Draw(const game::MapLayout& layout, glm::ivec2 size, unsigned texture);
    std::unique_ptr<Renderer> renderer_;
    unsigned framebuffer_ = 0, depth_ = 0;
    glm::ivec2 depthSize_{0, 0};
};

}  // namespace render
