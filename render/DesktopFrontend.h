#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "render/CameraTextures.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace engine {
class App;
}

namespace render {

class InputPump;
class UiDrawer;

// The desktop client's window around one App. A frame of the client:
//
//     if (!frontend.PumpEvents()) break;   // devices → the App's input; false once closing
//     app.Frame(dt);                       // the UI reacts to the pointer at its start
//     frontend.Draw();                     // scene, then UI, then shown
//
// Open also reports the driver's graphics memory to the game's Device classes. One window
// per process (SDL has one event queue); close it (or destroy the frontend) before the App.
class DesktopFrontend {
public:
    struct Options {
        bool vsync = true;
        bool fullscreen = false;
        int multisamples = 4;
    };

    DesktopFrontend();
    ~DesktopFrontend();
    DesktopFrontend(const DesktopFrontend&) = delete;
    DesktopFrontend& operator=(const DesktopFrontend&) = delete;

    // False when no window with a GL 3.3 context can be made; error() says why and the
    // App's log has it.
    bool Open(engine::App& app, const std::string& title, int width, int height, Options options);
    bool Open(engine::App& app, const std::string& title, int width, int height) {
        return Open(app, title, width, height, Options{});
    }
    void Close();
    bool isOpen() const { return app_ != nullptr; }
    const std::string& error() const { return error_; }

    // Feeds what the devices did since the last call; closing the window (or F11) is
    // handled here. False once the App is to quit (window closed, App::Quit()).
    bool PumpEvents();
    void Draw();
    // The current state drawn once more without showing it, saved as a PNG: called right
    // after Draw this is the frame on screen. False (reason in error()) when it fails.
    bool SaveScreenshot(const std::string& path);

    Window& window() { return window_; }
    Renderer& renderer() { return renderer_; }  // its lighting may be set before Open
    glm::ivec2 screenPixels() const { return window_.drawableSize(); }

private:
    void Render();
    void SyncScreenSize();
    void SyncTextInput();
    bool Fail(engine::App& app, const std::string& reason);

    engine::App* app_ = nullptr;
    Window window_;
    Renderer renderer_;
    CameraTextures cameraTextures_;  // the pictures of cameras with a target texture
    std::unique_ptr<UiDrawer> ui_;
    std::unique_ptr<InputPump> pump_;
    uint64_t lastCounter_ = 0;
    uint32_t displayRequests_ = 0;  // the App's Display requests applied so far
    std::string error_;
};

}  // namespace render
