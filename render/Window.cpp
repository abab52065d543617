/*
 * Opens an SDL window with an OpenGL 3.3 core context, presents its frames and takes both down
 * again. Open acquires video, window and context in that order; Close releases whatever of the
 * three is held, in reverse, and also cleans up after a failed Open. The remaining calls depend on
 * the window handle, so on a closed window they return zeros or do nothing.
 */
#include "render/Window.h"

#include <SDL.h>
#include <glm/common.hpp>

namespace render {

bool Window::Open(const std::string& title, glm::ivec2 size, Options options, std::string& error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video driver: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before `create` runs.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    const glm::ivec2 s = glm::max(size, glm::ivec2(64));
    // A failed attempt leaves window_ and context_ both null, so the call can be repeated with
    // another sample count.
    auto create = [&](int samples) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.x, s.y,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (window_ && !context_) {
            error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        } else if (!window_) {
            error = std::string("no window: ") + SDL_GetError();
        }
        return context_ != nullptr;
    };
    // With 4 samples a refusal leads to a second try with 0; a request of 1 or less is not
    // retried, having asked for no multisampling.
    if (!create(options.multisamples) && !(options.multisamples > 1 && create(0))) {
        Close();
        return false;
    }
    // A failed first try has left its message here.
    error.clear();
    SDL_GL_MakeCurrent(window_, context_);
    // Adaptive vsync first (a late frame tears instead of waiting a whole refresh).
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

void Window::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    fullscreen_ = false;
}

unsigned Window::id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 s{0};
    if (window_) SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::windowSize() const {
    glm::ivec2 s{0};
    if (window_) SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

void Window::ToggleFullscreen() {
    if (!window_) return;
    const bool want = !fullscreen_;
    // The flag follows SDL's answer, so a refused switch leaves it at the mode still shown.
    if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = want;
}

void Window::SetFullscreen(bool on) {
    if (on != fullscreen_) ToggleFullscreen();
}

void Window::SetSize(glm::ivec2 size) {
    if (!window_ || size.x < 320 || size.y < 240) return;
    SDL_SetWindowSize(window_, size.x, size.y);
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace render
