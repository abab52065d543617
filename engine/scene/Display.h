#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/App.h"
#include "engine/core/AppSystem.h"

namespace engine {

// What the player asked of the window: fullscreen or a window of a size. The game sets it
// (the settings screen, the stored choice at start) and the desktop window applies each
// new request; the headless client has no window and only keeps it.
class Display : public AppSystem {
public:
    static Display& Of(App& app) {
        if (Display* existing = app.GetSystem<Display>()) return *existing;
        return app.AddSystem<Display>();
    }

    void Request(bool fullscreen, glm::ivec2 windowSize) {
        fullscreen_ = fullscreen;
        windowSize_ = windowSize;
        ++requests_;
    }
    bool fullscreen() const { return fullscreen_; }
    glm::ivec2 windowSize() const { return windowSize_; }
    uint32_t requests() const { return requests_; }  // grows with each request

private:
    bool fullscreen_ = false;
    glm::ivec2 windowSize_{1280, 720};
    uint32_t requests_ = 0;
};

}  // namespace engine
