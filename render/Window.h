#pragma once
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace render {

// The desktop window with its OpenGL 3.3 core context: resizable, vsync when the driver
// allows it, F11 (handled by the frontend) between windowed and desktop fullscreen.
class Window {
public:
    Window() = default;
    ~Window() { Close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    struct Options {
        bool vsync = true;
        int multisamples = 4;  // edge smoothing; dropped when the driver refuses it
    };
    // False with the reason (no video driver, no GL 3.3 context) in `error`.
    bool Open(const std::string& title, glm::ivec2 size, Options options, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }
    unsigned id() const;  // SDL's window id, for telling our window's events apart

    glm::ivec2 drawableSize() const;  // pixels of the framebuffer
    glm::ivec2 windowSize() const;    // SDL's coordinates, which mouse events use

    void ToggleFullscreen();
    void SetFullscreen(bool on);
    void SetSize(glm::ivec2 size);  // of the window when it is not fullscreen
    bool fullscreen() const { return fullscreen_; }
    void Swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    bool fullscreen_ = false;
};

}  // namespace render
