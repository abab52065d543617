#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"

union SDL_Event;

namespace engine {
class Input;
}

namespace render {

// Turns SDL's device events into the App's input: keys by their physical position, the
// mouse, touch fingers and typed text, all in framebuffer pixels (origin top-left).
// Mouse events SDL makes up from touches are dropped: the fingers arrive as themselves.
class InputPump {
public:
    explicit InputPump(engine::Input& input) : input_(input) {}

    // The window's size in SDL's coordinates and in framebuffer pixels; they differ on a
    // high-density screen.
    void SetScreen(glm::ivec2 windowSize, glm::ivec2 drawablePixels);
    void Feed(const SDL_Event& event);
    // Focus went elsewhere: whatever is held comes up (its up events will never arrive).
    void ReleaseAll();

    static std::optional<engine::KeyCode> KeyOf(int sdlScancode);

private:
    glm::vec2 ToPixels(float x, float y) const { return {x * pointScale_.x, y * pointScale_.y}; }
    int FingerId(int64_t sdlFinger, bool allocate);
    void FreeFinger(int64_t sdlFinger);

    engine::Input& input_;
    glm::vec2 pointScale_{1, 1};
    glm::vec2 drawable_{1, 1};
    // SDL's finger ids are large and arbitrary; the game gets small ones, lowest free
    // first, as phones number them.
    std::vector<std::pair<int64_t, int>> fingers_;
    uint8_t shiftSides_ = 0, controlSides_ = 0;  // left and right are one key to the game
};

}  // namespace render
