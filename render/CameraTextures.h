#pragma once
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

namespace engine {
class App;
}

namespace render {

class Renderer;
class UiPictures;

// The pictures drawn by the scene's cameras that have a target texture (the minimap, a
// tracking station's screen): each frame, before the main view, every such camera that is
// on draws the scene into its texture, which the UI then shows under the camera's picture
// id. Needs a current GL 3.3 context from the first Draw to Release.
class CameraTextures {
public:
    CameraTextures() = default;
    ~CameraTextures() { Release(); }
    CameraTextures(const CameraTextures&) = delete;
    CameraTextures& operator=(const CameraTextures&) = delete;

    // Returns how many cameras drew.
    int Draw(engine::App& app, Renderer& renderer, UiPictures& pictures);
    void Release();

private:
    struct Target {
        unsigned texture = 0, depth = 0;
        glm::ivec2 size{0};
    };
    unsigned framebuffer_ = 0;
    std::unordered_map<std::string, Target> targets_;
};

}  // namespace render
