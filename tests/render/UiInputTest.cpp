/*
 * Drives the UI through the engine's input, with no window, and checks which control reacts. A
 * test places controls on the canvas, sets pointer, key, text or wheel state, and runs an app
 * frame, in which the input is routed to the controls; callbacks record the outcome in counters or
 * a journal. A press, a drag and a release are spread over several frames where the state in
 * between matters. The cases run from plain clicks through dragging, text focus and scrolling to a
 * scaled canvas and a control removed while held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRoot.h"
#include "render/UiInput.h"

using namespace engine;
using render::UiInput;

namespace {

// A canvas the size of the reference, so screen pixels are canvas pixels unless a test
// changes the screen.
struct UiInputTest : testing::Test {
    // Declared first because the members below are built from it.
    App app{{.name = "ui-input"}};
    App::Scope scope{app};
    UiInput& routing = UiInput::Of(app);
    Input& input = Input::Of(app);
    UIRoot& ui = UIRoot::Of(app);

    // Anchors the control at the canvas's top left, so test coordinates read as plain pixels; the
    // remaining arguments are passed on to Add.
    template <class T, class... A>
    T* Place(glm::vec2 topLeft, glm::vec2 size, A&&... args) {
        T* e = ui.root().Add<T>(std::forward<A>(args)...);
        e->layout = UILayout::At({0, 0}, topLeft, size);
        return e;
    }
    void Frame() { app.Frame(1.0 / 60); }
    // Press and release fall in separate frames, so one click runs the app twice.
    void Click(glm::vec2 at) {
        input.SetMousePosition(at);
        input.SetMouseButton(0, true);
        Frame();
        input.SetMouseButton(0, false);
        Frame();
    }
};

TEST_F(UiInputTest, TheMouseClicksTheButtonUnderIt) {
    // Covers x 100 to 300 and y 100 to 160.
    Button* play = Place<Button>({100, 100}, {200, 60}, "play", "Play");
    int clicks = 0;
    play->onClick += [&] { ++clicks; };

    input.SetMousePosition({150, 120});
    input.SetMouseButton(0, true);
    Frame();
    EXPECT_TRUE(play->pressed());
    EXPECT_EQ(clicks, 0) << "a click is the release";
    input.SetMouseButton(0, false);
    Frame();
    EXPECT_FALSE(play->pressed());
    EXPECT_EQ(clicks, 1);

    Click({400, 400});
    EXPECT_EQ(clicks, 1) << "beside the button";

    // Down and up between two frames still clicks.
    input.SetMousePosition({110, 110});
    input.SetMouseButton(0, true);
    input.SetMouseButton(0, false);
    Frame();
    EXPECT_EQ(clicks, 2);

    play->SetVisible(false);
    Click({150, 120});
    EXPECT_EQ(clicks, 2) << "a hidden button ignores the pointer";
}

TEST_F(UiInputTest, EachFingerHoldsItsOwnControl) {
    Button* fire = Place<Button>({1000, 500}, {150, 150}, "fire");
    Button* jump = Place<Button>({1000, 300}, {150, 150}, "jump");
    // One shared journal shows the order of events across both buttons.
    std::vector<std::string> journal;
    fire->onPress += [&] { journal.push_back("fire down"); };
    fire->onRelease += [&] { journal.push_back("fire up"); };
    jump->onClick += [&] { journal.push_back("jump"); };

    input.TouchDown(0, {1050, 550});
    Frame();
    input.TouchDown(1, {1050, 350});
    input.TouchMove(0, {1200, 520});  // dragging off the fire button keeps it held
    Frame();
    input.TouchUp(1, {1050, 350});
    Frame();
    // The first finger is at x = 1200, past the button's edge at 1150, and the other finger's lift
    // does not release it either.
    EXPECT_TRUE(fire->pressed());
    // A cancelled touch still ends the hold, and the button reports its release.
    input.TouchCancel(0);
    Frame();
    EXPECT_FALSE(fire->pressed());
    EXPECT_EQ(journal, (std::vector<std::string>{"fire down", "jump", "fire up"}));
}

TEST_F(UiInputTest, AHeldSliderFollowsItsPointerAcrossTheTrack) {
    Slider* volume = Place<Slider>({100, 100}, {400, 40}, "volume", 0.0f, 10.0f);
    input.SetMousePosition({200, 120});
    input.SetMouseButton(0, true);
    Frame();
    // The track runs from x 100 to 500: (200 - 100) / 400 * 10 = 2.5. In the same way, 400 gives
    // 7.5 below.
    EXPECT_FLOAT_EQ(volume->value(), 2.5f) << "the press puts the knob under the pointer";
    input.SetMousePosition({400, 300});  // off the track vertically still drags
    Frame();
    EXPECT_FLOAT_EQ(volume->value(), 7.5f);
    input.SetMousePosition({900, 120});
    Frame();
    // x = 900 would give 20, so the value is clamped to the maximum.
    EXPECT_FLOAT_EQ(volume->value(), 10.0f);
    input.SetMouseButton(0, false);
    Frame();
    input.SetMousePosition({150, 120});
    Frame();
    EXPECT_FLOAT_EQ(volume->value(), 10.0f) << "released, it stays";
}

TEST_F(UiInputTest, AClickedFieldTakesTypingUntilEnterOrAClickElsewhere) {
    InputField* nick = Place<InputField>({100, 100}, {300, 50}, "nick");
    // The limit counts letters, not bytes: the four Cyrillic letters typed below take eight bytes
    // in UTF-8.
    nick->SetCharacterLimit(4);
    Button* other = Place<Button>({100, 300}, {100, 50}, "other");
    std::vector<std::string> journal;
    // Enter brings a submit and then an end; losing focus to another control brings the end alone.
    nick->onSubmit += [&](const std::string& t) { journal.push_back("submit " + t); };
    nick->onEndEdit += [&](const std::string& t) { journal.push_back("end " + t); };

    input.AddText("ignored");  // nothing has focus yet
    Click({150, 120});
    ASSERT_TRUE(nick->isFocused());
    EXPECT_EQ(routing.focusedField(), nick);
    EXPECT_EQ(nick->text(), "");

    input.AddText("Иван");
    input.AddText("ов");  // past the limit
    Frame();
    EXPECT_EQ(nick->text(), "Иван");
    // Removes one whole letter, both of its bytes, and leaves three.
    input.SetKey(KeyCode::Backspace, true);
    Frame();
    input.SetKey(KeyCode::Backspace, false);
    input.SetKey(KeyCode::Return, true);
    Frame();
    input.SetKey(KeyCode::Return, false);
    EXPECT_FALSE(nick->isFocused());
    EXPECT_EQ(routing.focusedField(), nullptr);

    Click({150, 120});
    // Typing goes on at the end of the text left by the first edit.
    input.AddText("я");
    Frame();
    Click({120, 320});  // a press on another control ends the edit
    // This letter goes nowhere, since the press on the button has taken the focus away.
    input.AddText("x");
    Frame();
    EXPECT_EQ(nick->text(), "Ивая");
    EXPECT_EQ(journal, (std::vector<std::string>{"submit Ива", "end Ива", "end Ивая"}));
    (void)other;

    // A field the game focuses takes the typing too; hiding it ends the edit.
    nick->Focus();
    input.AddText("!");
    Frame();
    EXPECT_EQ(nick->text(), "Ивая") << "at the limit";
    nick->SetVisible(false);
    Frame();
    EXPECT_FALSE(nick->isFocused());
}

TEST_F(UiInputTest, TogglesFlipAndTheWheelScrollsTheListUnderTheMouse) {
    Toggle* sound = Place<Toggle>({600, 100}, {40, 40}, "sound");
    Click({610, 110});
    EXPECT_TRUE(sound->isOn());

    ScrollList* rooms = Place<ScrollList>({100, 100}, {300, 200}, "rooms");
    rooms->rowHeight = 50;
    for (int i = 0; i < 10; ++i) rooms->AddRow<Button>("room" + std::to_string(i));
    // Ten rows of 50 make 500, of which 200 fit, so 300 is left to scroll.
    ASSERT_FLOAT_EQ(rooms->maxScrollPixels(), 300);

    input.SetMousePosition({200, 200});
    input.AddScroll({0, -2});  // two steps down
    Frame();
    // Two wheel steps move 100 pixels here, which is two rows.
    EXPECT_FLOAT_EQ(rooms->scrollPixels(), 100);
    input.AddScroll({0, 5});
    Frame();
    EXPECT_FLOAT_EQ(rooms->scrollPixels(), 0) << "clamped at the top";

    input.SetMousePosition({700, 500});
    input.AddScroll({0, -2});
    Frame();
    EXPECT_FLOAT_EQ(rooms->scrollPixels(), 0) << "the mouse is not over the list";

    // A click lands on the row shown under the pointer, not on its unscrolled place.
    rooms->ScrollToRow(4);
    int clicked = -1;
    // i is captured by value, since the handlers run after the loop has ended. The cast holds
    // because the rows were added as Button.
    for (int i = 0; i < 10; ++i) static_cast<Button*>(rooms->row(size_t(i)))->onClick += [&, i] { clicked = i; };
    // Row 4 starts at 4 * 50 = 200, so the list is scrolled by 200, and y = 110 falls at 110 - 100
    // + 200 = 210, inside row 4.
    Click({200, 110});
    EXPECT_EQ(clicked, 4);
    // 60 - 100 + 200 = 160 would be row 3, but the list itself starts at y = 100.
    Click({200, 60});  // where row 3 is, above the list's top edge
    EXPECT_EQ(clicked, 4) << "a row scrolled out of the list cannot be pressed";
}

TEST_F(UiInputTest, DraggingAListScrollsItWithoutClickingTheRow) {
    ScrollList* maps = Place<ScrollList>({100, 100}, {300, 200}, "maps");
    maps->rowHeight = 50;
    int clicked = -1;
    for (int i = 0; i < 10; ++i) {
        auto* row = maps->AddRow<Button>("map" + std::to_string(i));
        row->onClick += [&, i] { clicked = i; };
    }
    ASSERT_FLOAT_EQ(maps->maxScrollPixels(), 300);

    // Down on row 2, up by 120 pixels, let go: the rows moved with the pointer.
    input.SetMousePosition({200, 230});
    // (230 - 100) / 50 is 2.6, so row 2 takes the press.
    input.SetMouseButton(0, true);
    Frame();
    EXPECT_TRUE(static_cast<Button*>(maps->row(2))->pressed());
    // The pointer moves in stages, one frame each. The scroll is measured from the press point,
    // 230 - 110 = 120, with nothing lost at the start of the drag.
    for (float y : {226.0f, 180.0f, 110.0f}) {
        input.SetMousePosition({200, y});
        Frame();
    }
    EXPECT_FLOAT_EQ(maps->scrollPixels(), 120);
    EXPECT_FALSE(static_cast<Button*>(maps->row(2))->pressed()) << "the row let go once the drag began";
    input.SetMouseButton(0, false);
    Frame();
    EXPECT_EQ(clicked, -1) << "a drag is not a click";

    // A small wobble is still a click.
    input.SetMousePosition({200, 130});
    input.SetMouseButton(0, true);
    Frame();
    // 3 pixels are too few to start a drag, so the list stays at 120 and the row keeps its press.
    input.SetMousePosition({200, 133});
    Frame();
    input.SetMouseButton(0, false);
    Frame();
    // 130 - 100 + 120 = 150 is the top edge of row 3.
    EXPECT_EQ(clicked, 3) << "row 3 is under y=130 after scrolling 120";

    // The scroll bar at the right edge follows the pointer and presses nothing.
    const UIRect bar = maps->scrollBarTrack();
    ASSERT_GT(bar.width, 0);
    // Subtracting 1 keeps the pointer inside the bar; its full height would be just past the edge.
    input.SetMousePosition({bar.x + bar.width / 2, bar.y + bar.height - 1});
    input.SetMouseButton(0, true);
    Frame();
    EXPECT_FLOAT_EQ(maps->scrollPosition(), 1);
    input.SetMousePosition({bar.x + bar.width / 2, bar.y});
    Frame();
    // scrollPosition is a fraction, 1 at the bottom and 0 at the top; the same hold takes it from
    // one end to the other.
    EXPECT_FLOAT_EQ(maps->scrollPosition(), 0);
    input.SetMouseButton(0, false);
    Frame();
    EXPECT_EQ(clicked, 3);
}

TEST_F(UiInputTest, PointersAreScreenPixelsOnAScaledCanvas) {
    ui.SetScreenSize({2560, 1440});  // twice the reference
    // Canvas units are doubled on the screen, so this button covers x 200 to 600 and y 200 to 320.
    Button* play = Place<Button>({100, 100}, {200, 60}, "play");
    int clicks = 0;
    play->onClick += [&] { ++clicks; };
    Click({150, 120});  // inside the reference rect, outside the scaled one
    EXPECT_EQ(clicks, 0);
    // (300, 240) on the screen is (150, 120) on the canvas.
    Click({300, 240});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, AControlRemovedWhileHeldIsForgotten) {
    Button* doomed = Place<Button>({100, 100}, {200, 60}, "doomed");
    int clicks = 0;
    doomed->onClick += [&] { ++clicks; };
    input.SetMousePosition({150, 120});
    input.SetMouseButton(0, true);
    Frame();
    // Removed in mid-press: the routing has to drop its hold before the button is deleted, or the
    // release below would reach a dead object. The pointer doomed must not be used after the next
    // frame.
    doomed->Remove();
    Frame();  // the removed button is deleted at the end of this frame
    input.SetMouseButton(0, false);
    Frame();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
