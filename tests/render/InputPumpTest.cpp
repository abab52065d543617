/*
 * Feeds hand-made SDL events to the pump and reads the resulting state from the engine's input.
 * The tests feed events first, run an app frame and then check, since presses, releases and
 * scrolling are reported frame by frame. They cover keys taken by physical position, keys with two
 * sides, fingers numbered afresh, conversion to pixels, and what a loss of focus releases.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "render/InputPump.h"

using engine::Input;
using engine::KeyCode;
using render::InputPump;

namespace {

// Events are built by hand: the pump needs no video driver.
struct InputPumpTest : testing::Test {
    // The order of these members matters: input is taken from app, and pump is built on input.
    engine::App app{{.name = "pump"}};
    Input& input = Input::Of(app);
    InputPump pump{input};

    // Sets the scancode and leaves the key symbol zero, so the mapping has to work from the key's
    // position.
    void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        pump.Feed(e);
    }
    // x and y are fractions of the screen from 0 to 1, as SDL sends touches.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        pump.Feed(e);
    }
    // The which argument names the mouse; SDL_TOUCH_MOUSEID marks an event that SDL derived from a
    // touch.
    void MouseButton(bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        pump.Feed(e);
    }
    void Frame() { app.Frame(0.02); }
};

TEST_F(InputPumpTest, KeysMapByPosition) {
    struct Case {
        SDL_Scancode code;
        std::optional<KeyCode> key;
    };
    // Covers the ends of the letter and digit ranges and the odd ones out: SDL numbers 0 after 9,
    // keypad Enter and right Ctrl share a code with their twins, and an unmapped key gives
    // nullopt.
    for (Case c : {Case{SDL_SCANCODE_A, KeyCode::A}, Case{SDL_SCANCODE_Z, KeyCode::Z},
                   Case{SDL_SCANCODE_1, KeyCode::Alpha1}, Case{SDL_SCANCODE_9, KeyCode::Alpha9},
                   Case{SDL_SCANCODE_0, KeyCode::Alpha0}, Case{SDL_SCANCODE_KP_ENTER, KeyCode::Return},
                   Case{SDL_SCANCODE_RCTRL, KeyCode::Control}, Case{SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
                   Case{SDL_SCANCODE_F11, KeyCode::F11}, Case{SDL_SCANCODE_F1, std::nullopt},
                   Case{SDL_SCANCODE_CAPSLOCK, std::nullopt}})
        EXPECT_EQ(InputPump::KeyOf(c.code), c.key) << SDL_GetScancodeName(c.code);

    Key(SDL_SCANCODE_W, true);
    Frame();
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1);
}

TEST_F(InputPumpTest, ShiftIsHeldWhileEitherSideIs) {
    Key(SDL_SCANCODE_LSHIFT, true);
    Key(SDL_SCANCODE_RSHIFT, true);
    // The right key still holds Shift, so this release gives neither an up edge nor a change of
    // state.
    Key(SDL_SCANCODE_LSHIFT, false);
    Frame();
    EXPECT_TRUE(input.GetKey(KeyCode::Shift));
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Shift));
    Key(SDL_SCANCODE_RSHIFT, false);
    Frame();
    EXPECT_FALSE(input.GetKey(KeyCode::Shift));
}

TEST_F(InputPumpTest, FingersGetSmallIdsAndPixelPositions) {
    pump.SetScreen({640, 360}, {1280, 720});  // a high-density screen: two pixels a point
    Finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f);
    Frame();
    ASSERT_EQ(input.touchCount(), 2u);
    EXPECT_EQ(input.touches()[0].fingerId, 0);
    // 0.5 * 1280 = 640 and 0.25 * 720 = 180: the fractions are taken of the pixel size, not of the
    // 640 by 360 points.
    EXPECT_EQ(input.touches()[0].position, glm::vec2(640, 180));
    EXPECT_EQ(input.touches()[1].fingerId, 1);

    // Lifting this finger frees id 0. The frame that follows lets the lift be reported before
    // finger 555 takes the id over.
    Finger(SDL_FINGERUP, 987654321, 0.5f, 0.25f);
    Finger(SDL_FINGERMOTION, 7, 0.2f, 0.2f);  // a finger never seen down
    Frame();
    Finger(SDL_FINGERDOWN, 555, 0.9f, 0.9f);
    Frame();
    const engine::Touch* reused = input.FindTouch(0);
    ASSERT_NE(reused, nullptr) << "the lowest free id is reused";
    EXPECT_EQ(reused->phase, engine::TouchPhase::Began);
    // These are fingers 42 and 555; the stray motion of finger 7 added none.
    EXPECT_EQ(input.touchCount(), 2u);

    // Mouse events SDL makes up from fingers are not a second pointer.
    MouseButton(true, 100, 100, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(InputPumpTest, TheMouseIsInPixelsAndFocusLossLetsGo) {
    pump.SetScreen({640, 360}, {1280, 720});
    MouseButton(true, 100, 50);
    Key(SDL_SCANCODE_LCTRL, true);
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    Frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    // At two pixels a point, (100, 50) becomes (200, 100).
    EXPECT_EQ(input.mousePosition(), glm::vec2(200, 100));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    // Flipped means the sign is reversed, so 1 arrives as -1.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    pump.Feed(wheel);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "ж");
    pump.Feed(text);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Fed last in the frame: the scroll and the text before it still arrive, while the held
    // button, key and finger are let go.
    pump.Feed(focus);
    Frame();
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0, -1));
    EXPECT_EQ(input.inputString(), "ж");
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Control));
    // Canceled rather than Ended, so the game can tell this from a finger that was lifted.
    EXPECT_EQ(input.FindTouch(0)->phase, engine::TouchPhase::Canceled);

    // After focus comes back, a new Ctrl press is a press again.
    Key(SDL_SCANCODE_LCTRL, true);
    Frame();
    // The pump must have forgotten the old hold; if it still counted Ctrl as down, this press
    // would bring no down edge.
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Control));
}

}  // namespace
