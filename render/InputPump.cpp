/*
 * Translates SDL events into calls on the engine's input object. Feed switches on the event type
 * and returns without effect for those it does not handle. Mouse positions are scaled by
 * pointScale_ and finger positions by drawable_, so SetScreen has to run before Feed and again
 * after a resize. The finger table and the two side masks carry state from one event to the next,
 * and ReleaseAll clears them together with the input's own held state.
 */
#include "render/InputPump.h"

#include <algorithm>

#include <SDL.h>

#include "engine/input/Input.h"

namespace render {

using engine::KeyCode;

std::optional<KeyCode> InputPump::KeyOf(int scancode) {
    // Letters map by offset, which needs KeyCode to list A to Z without gaps as SDL does: scancode
    // C is two past A and gives the KeyCode two past KeyCode::A.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return KeyCode(int(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    // SDL orders the digit row 1…9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
    switch (scancode) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return KeyCode::Shift;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return KeyCode::Control;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_F11: return KeyCode::F11;
        default: return std::nullopt;
    }
}

void InputPump::SetScreen(glm::ivec2 windowSize, glm::ivec2 drawablePixels) {
    // An empty size keeps the last good scale and avoids a division by zero below.
    if (windowSize.x <= 0 || windowSize.y <= 0 || drawablePixels.x <= 0 || drawablePixels.y <= 0) return;
    // An 800x600 window with a 1600x1200 framebuffer gives a scale of 2, so a mouse at (100, 50)
    // is reported at (200, 100).
    pointScale_ = glm::vec2(drawablePixels) / glm::vec2(windowSize);
    drawable_ = glm::vec2(drawablePixels);
}

int InputPump::FingerId(int64_t sdlFinger, bool allocate) {
    for (auto& [sdl, id] : fingers_)
        if (sdl == sdlFinger) return id;
    // Without allocate, an unknown finger yields -1, which Feed takes as a signal to drop the
    // event.
    if (!allocate) return -1;
    // Counts up until no finger holds the number. With fingers 0 and 1 down, lifting 0 and
    // touching again gives 0, while finger 1 keeps its number.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_.emplace_back(sdlFinger, id);
    return id;
}

void InputPump::FreeFinger(int64_t sdlFinger) {
    std::erase_if(fingers_, [sdlFinger](const auto& f) { return f.first == sdlFinger; });
}

// The side masks must be cleared too: a stale right-shift bit would keep Shift held after the left
// key is next pressed and let go.
void InputPump::ReleaseAll() {
    input_.ReleaseAll();
    fingers_.clear();
    shiftSides_ = controlSides_ = 0;
}

void InputPump::Feed(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Keys without a KeyCode are dropped here.
            const std::optional<KeyCode> key = KeyOf(e.key.keysym.scancode);
            if (!key) return;
            const bool down = e.type == SDL_KEYDOWN;
            const int sc = e.key.keysym.scancode;
            // A key with two sides is held while either side is.
            uint8_t* sides = *key == KeyCode::Shift ? &shiftSides_ : *key == KeyCode::Control ? &controlSides_ : nullptr;
            if (sides) {
                // Left is bit 1 and right is bit 2. With both down the mask is 3; letting go of
                // the left leaves 2, so the key stays held until the right comes up as well.
                const uint8_t bit = (sc == SDL_SCANCODE_RSHIFT || sc == SDL_SCANCODE_RCTRL) ? 2 : 1;
                *sides = down ? uint8_t(*sides | bit) : uint8_t(*sides & ~bit);
                input_.SetKey(*key, *sides != 0);
                return;
            }
            input_.SetKey(*key, down);
            return;
        }
        case SDL_TEXTINPUT:
            input_.AddText(e.text.text);
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            if (SDL_GetRelativeMouseMode()) {
                // The cursor stands still: the pointer moves by what the mouse moved.
                input_.SetMousePosition(input_.pendingMousePosition() +
                                        ToPixels(float(e.motion.xrel), float(e.motion.yrel)));
                return;
            }
            input_.SetMousePosition(ToPixels(float(e.motion.x), float(e.motion.y)));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            // In relative mode the event's coordinates do not follow the pointer, so the position
            // built up from motion events is kept.
            if (!SDL_GetRelativeMouseMode()) input_.SetMousePosition(ToPixels(float(e.button.x), float(e.button.y)));
            const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                               : e.button.button == SDL_BUTTON_RIGHT ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                       : -1;
            input_.SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // With flipped ("natural") scrolling SDL reports the opposite sign, so it is turned
            // back and the game sees one direction.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input_.AddScroll({float(e.wheel.x) * flip, float(e.wheel.y) * flip});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touches SDL makes up from the mouse are dropped, as the mouse events themselves are
            // already handled above.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // Finger positions come as fractions of the window.
            const glm::vec2 at{e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y};
            const int64_t finger = int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                input_.TouchDown(FingerId(finger, true), at);
            } else if (e.type == SDL_FINGERMOTION) {
                // A finger still on the glass after ReleaseAll has no id any more, so its moves
                // and its lift are ignored until it touches down again.
                if (const int id = FingerId(finger, false); id >= 0) input_.TouchMove(id, at);
            } else if (const int id = FingerId(finger, false); id >= 0) {
                input_.TouchUp(id, at);
                // Freed after TouchUp has used the id, which the next finger down may then take.
                FreeFinger(finger);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace render
