/*
 * Joins the game to an SDL window: it feeds events to the input system, applies display settings,
 * and draws the scene and UI. After Open, a frame is PumpEvents followed by Draw. A non-null app_
 * marks the frontend as open, and the public calls test it first. Each enters the App's scope
 * before working with the game.
 */
#include "render/DesktopFrontend.h"

#include <SDL.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/input/Input.h"
#include "engine/scene/Display.h"
#include "engine/ui/UIRoot.h"
#include "game/util/Device.h"
#include "render/Gl.h"
#include "render/GpuMemory.h"
#include "render/InputPump.h"
#include "render/Screenshot.h"
#include "render/UiDrawer.h"
#include "render/UiInput.h"

namespace render {

DesktopFrontend::DesktopFrontend() : ui_(std::make_unique<UiDrawer>()) {}
DesktopFrontend::~DesktopFrontend() { Close(); }

bool DesktopFrontend::Open(engine::App& app, const std::string& title, int width, int height, Options options) {
    Close();
    error_.clear();
    engine::App::Scope scope(app);
    std::string reason;
    // The window comes first because it brings the GL context that the renderer and the UI need.
    if (!window_.Open(title, {width, height}, {options.vsync, options.multisamples}, reason)) return Fail(app, reason);
    if (!renderer_.Init(reason)) return Fail(app, "the scene cannot draw: " + reason);
    if (!ui_->Init(app.log())) return Fail(app, "the UI cannot draw");
    if (options.fullscreen) window_.ToggleFullscreen();

    // Set only once everything that can fail has succeeded. SyncScreenSize below needs both app_
    // and pump_.
    app_ = &app;
    pump_ = std::make_unique<InputPump>(engine::Input::Of(app));
    UiInput::Of(app);
    SyncScreenSize();
    lastCounter_ = SDL_GetPerformanceCounter();

    app.log().Debug(std::string("window open: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                    " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (" +
                    SDL_GetCurrentVideoDriver() + ")");
    if (const std::optional<int> megabytes = QueryGpuMemoryMB()) {
        game::Device::SetGpuMemorySize(*megabytes);
        app.log().Debug("graphics memory " + std::to_string(*megabytes) + " MB");
    }
    return true;
}

// Cleans up by itself because app_ is still null during Open, and Close would return at once.
bool DesktopFrontend::Fail(engine::App& app, const std::string& reason) {
    error_ = reason;
    app.log().Error("no window: " + reason);
    cameraTextures_.Release();
    renderer_.Release();
    ui_->Shutdown();
    window_.Close();
    return false;
}

void DesktopFrontend::Close() {
    if (!app_) return;
    if (UiInput* routing = app_->GetSystem<UiInput>()) app_->RemoveSystem(routing);
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    // GL objects are deleted in the current context, so this window's context must be current, and
    // the window must close after them.
    SDL_GL_MakeCurrent(window_.handle(), window_.glContext());
    cameraTextures_.Release();
    renderer_.Release();
    ui_->Shutdown();
    window_.Close();
    pump_.reset();
    app_ = nullptr;
}

bool DesktopFrontend::PumpEvents() {
    if (!app_) return false;
    engine::App::Scope scope(*app_);
    // The player's choice of fullscreen and window size (the settings screen).
    if (const engine::Display& display = engine::Display::Of(*app_); display.requests() != displayRequests_) {
        // Remembering the counter applies each request once; otherwise a later F11 toggle would be
        // undone on the next frame.
        displayRequests_ = display.requests();
        window_.SetFullscreen(display.fullscreen());
        if (!display.fullscreen()) window_.SetSize(display.windowSize());
    }
    SyncScreenSize();
    // The game locks the pointer in a match (mouse look) and frees it for the menus.
    const bool locked = engine::Input::Of(*app_).pointerLocked();
    if (bool(SDL_GetRelativeMouseMode()) != locked) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    // Only noted here, so the remaining events are still drained and fed before the game is asked
    // to quit.
    bool closing = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closing = true;
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_.id()) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreenSize();
        }
        // Key repeats are ignored, or holding F11 would flip the window back and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
            window_.ToggleFullscreen();
            SyncScreenSize();
        }
        pump_->Feed(e);
    }
    SyncTextInput();
    if (closing) app_->Quit();
    return !app_->quitRequested();
}

// Window size and pixel size can differ: on a high-density display a 1280×720 window may have
// 2560×1440 pixels. The pump gets both, while the UI is laid out in pixels.
void DesktopFrontend::SyncScreenSize() {
    const glm::ivec2 pixels = window_.drawableSize();
    pump_->SetScreen(window_.windowSize(), pixels);
    engine::UIRoot::Of(*app_).SetScreenSize(glm::vec2(pixels));
}

void DesktopFrontend::SyncTextInput() {
    // The system's text input (and its on-screen keyboard, where there is one) is on only
    // while a field takes the typing.
    const bool typing = UiInput::Of(*app_).focusedField() != nullptr;
    if (typing && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!typing && SDL_IsTextInputActive()) SDL_StopTextInput();
}

void DesktopFrontend::Render() {
    SDL_GL_MakeCurrent(window_.handle(), window_.glContext());
    const glm::ivec2 pixels = window_.drawableSize();
    // Set before either scene pass, so camera textures and the main view use the same quality.
    renderer_.quality = RenderQuality::OfGame(*app_);  // the game's level and shadow setting
    // Camera textures come first because the later passes show them as pictures.
    cameraTextures_.Draw(*app_, renderer_, ui_->pictures());
    renderer_.Draw(*app_, pixels, nullptr, &ui_->pictures());
    const uint64_t now = SDL_GetPerformanceCounter();
    // Ticks over ticks per second: 160000 ticks at 10000000 per second give 0.016 s for the UI.
    const double seconds = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    ui_->Draw(engine::UIRoot::Of(*app_), pixels, seconds);
}

void DesktopFrontend::Draw() {
    if (!app_) return;
    engine::App::Scope scope(*app_);
    Render();
    window_.Swap();
}

// Renders a fresh frame and captures it without a swap, since the back buffer's content is
// undefined after one. This also moves lastCounter_, so the next Draw measures its time from here.
bool DesktopFrontend::SaveScreenshot(const std::string& path) {
    if (!app_) {
        error_ = "no window to take a screenshot of";
        return false;
    }
    engine::App::Scope scope(*app_);
    Render();
    std::string reason;
    if (!Screenshot::Capture(window_.drawableSize()).SavePng(path, reason)) {
        error_ = reason;
        app_->log().Error("screenshot: " + reason);
        return false;
    }
    return true;
}

}  // namespace render
