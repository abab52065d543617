/*
 * Feeds keys, mouse, touches and text into Input and checks what a game would read frame by frame.
 * Fed events wait until App::Frame runs; then the getters show the new state, and edges, deltas,
 * scroll and text hold for that one frame. The tests therefore go feed, Frame, check, and the
 * number of Frame calls between two checks is part of what is tested. Touches have their own rule:
 * a finger shows one phase per frame, so a quick down and up is spread over two frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"

using namespace engine;

namespace {

struct InputTest : testing::Test {
    App app{{.name = "input"}};
    // Declared after app because it is a reference obtained from it; members are set up in this
    // order.
    Input& input = Input::Of(app);
    void Frame(double seconds = 0.1) { app.Frame(seconds); }
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndHeldFollowsTheLastState) {
    input.SetKey(KeyCode::W, true);
    EXPECT_FALSE(input.GetKey(KeyCode::W)) << "fed input waits for the next frame";
    Frame();
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
    EXPECT_TRUE(input.anyKeyDown());

    input.SetKey(KeyCode::W, true);  // key auto-repeat
    Frame();
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::W)) << "a repeated down is no new press";

    input.SetKey(KeyCode::W, false);
    Frame();
    EXPECT_FALSE(input.GetKey(KeyCode::W));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    Frame();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::W));
    EXPECT_FALSE(input.anyKey());

    // A tap between two frames is still seen: both edges in one frame, not held after.
    input.SetKey(KeyCode::Space, true);
    input.SetKey(KeyCode::Space, false);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.GetKey(KeyCode::Space));

    // Out-of-range keys are ignored, not written past the table.
    input.SetKey(KeyCode::Count, true);
    input.SetKey(KeyCode(200), true);
    Frame();
    EXPECT_FALSE(input.GetKey(KeyCode::Count));
    EXPECT_FALSE(input.anyKey());
}

TEST_F(InputTest, MouseMovementWheelAndButtonsAreCountedPerFrame) {
    input.SetMousePosition({100, 50});
    Frame();
    EXPECT_EQ(input.mousePosition(), glm::vec2(100, 50));
    EXPECT_EQ(input.mouseDelta(), glm::vec2(0, 0)) << "the first position does not jump from the corner";

    input.SetMousePosition({110, 40});
    input.SetMousePosition({130, 45});
    input.AddScroll({0, 1});
    input.AddScroll({0, 2});
    // Pressed here and let go only after the next Frame, so held and down can be read together
    // first.
    input.SetMouseButton(0, true);
    input.SetMouseButton(7, true);  // not a button we track
    // A position with a NaN part is dropped whole. If it were taken, the position and the delta
    // below would no longer compare equal to anything.
    input.SetMousePosition({NAN, 3});
    Frame();
    EXPECT_EQ(input.mousePosition(), glm::vec2(130, 45));
    // Measured from the last frame's (100, 50) to the final (130, 45); the stop at (110, 40) in
    // between leaves no trace.
    EXPECT_EQ(input.mouseDelta(), glm::vec2(30, -5)) << "all movement since the last frame";
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0, 3));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(7));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 30 * input.mouseAxisPerPixel);
    // Pixel y grows downward, so the delta of -5 has its sign turned for the axis.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 5 * input.mouseAxisPerPixel) << "moving up is positive";

    input.SetMouseButton(0, false);
    // Nothing moved or scrolled before this frame, so both amounts must fall back to zero instead
    // of repeating.
    Frame();
    EXPECT_EQ(input.mouseDelta(), glm::vec2(0, 0));
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0, 0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

// One frame of a touch script: what is fed before it, and the fingers it shows.
struct TouchFrame {
    // Runs before the frame; an empty function stands for a frame in which no event arrives.
    std::function<void(Input&)> feed;
    // Finger id and phase in the order touches() lists them; the order is compared too.
    std::vector<std::pair<int, TouchPhase>> expected;
};

// Writes touches as "1:Began 2:Moved ", with a space after each one, also the last. The names are
// picked by the phase's number, so their order must follow TouchPhase.
std::string Describe(const std::vector<Touch>& touches) {
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string s;
    for (const Touch& t : touches) s += std::to_string(t.fingerId) + ":" + names[int(t.phase)] + " ";
    return s;
}

TEST_F(InputTest, EachFingerShowsEveryPhaseOnceInOrder) {
    using P = TouchPhase;
    struct Case {
        const char* what;
        std::vector<TouchFrame> frames;
    };
    // An event that would give a finger a second phase in the same frame waits for the next one.
    // Finger 2 goes up and down again before frame 1: that frame shows Ended, and the new Began
    // comes in frame 2 with nothing more fed.
    const Case cases[] = {
        {"down, hold, move, up",
         {{[](Input& i) { i.TouchDown(1, {10, 10}); }, {{1, P::Began}}},
          {[](Input&) {}, {{1, P::Stationary}}},
          {[](Input& i) { i.TouchMove(1, {15, 10}); }, {{1, P::Moved}}},
          {[](Input& i) { i.TouchUp(1, {15, 10}); }, {{1, P::Ended}}},
          {[](Input&) {}, {}}}},
        {"a tap inside one frame is seen down, then up",
         {{[](Input& i) { i.TouchDown(3, {5, 5}); i.TouchUp(3, {5, 5}); }, {{3, P::Began}}},
          {[](Input&) {}, {{3, P::Ended}}},
          {[](Input&) {}, {}}}},
        {"a finger id reused at once starts again a frame later",
         {{[](Input& i) { i.TouchDown(2, {1, 1}); }, {{2, P::Began}}},
          {[](Input& i) { i.TouchUp(2, {1, 1}); i.TouchDown(2, {50, 50}); }, {{2, P::Ended}}},
          {[](Input&) {}, {{2, P::Began}}},
          {[](Input&) {}, {{2, P::Stationary}}}}},
        {"two fingers keep the order they came down in",
         {{[](Input& i) { i.TouchDown(7, {1, 1}); }, {{7, P::Began}}},
          {[](Input& i) { i.TouchDown(4, {2, 2}); i.TouchMove(7, {3, 1}); }, {{7, P::Moved}, {4, P::Began}}},
          {[](Input& i) { i.TouchCancel(7); }, {{7, P::Canceled}, {4, P::Stationary}}},
          {[](Input&) {}, {{4, P::Stationary}}}}},
        {"moves and ups of a finger never seen down are ignored",
         {{[](Input& i) { i.TouchMove(9, {1, 1}); i.TouchUp(9, {1, 1}); }, {}}}},
        {"moving back to where it was is standing still",
         {{[](Input& i) { i.TouchDown(1, {10, 10}); }, {{1, P::Began}}},
          {[](Input& i) { i.TouchMove(1, {20, 10}); i.TouchMove(1, {10, 10}); }, {{1, P::Stationary}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some scripts end with a finger still down, so each gets its own App and starts with no
        // touches.
        App fresh{{.name = "touch"}};
        Input& in = Input::Of(fresh);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            c.frames[f].feed(in);
            fresh.Frame(0.02);
            std::vector<std::pair<int, TouchPhase>> seen;
            for (const Touch& t : in.touches()) seen.emplace_back(t.fingerId, t.phase);
            EXPECT_EQ(seen, c.frames[f].expected) << "frame " << f << ": " << Describe(in.touches());
        }
    }
}

TEST_F(InputTest, TouchDeltaIsTheMovementSinceThePreviousFrame) {
    input.TouchDown(1, {100, 100});
    input.TouchMove(1, {104, 100});  // moves in the frame it began: still no delta
    Frame();
    ASSERT_NE(input.FindTouch(1), nullptr);
    EXPECT_EQ(input.FindTouch(1)->position, glm::vec2(104, 100));
    EXPECT_EQ(input.FindTouch(1)->deltaPosition, glm::vec2(0, 0));

    input.TouchMove(1, {110, 90});
    input.TouchMove(1, {120, 80});
    Frame();
    // Counted from the position shown last frame: 104 to 120 is 16, and 100 to 80 is -20.
    EXPECT_EQ(input.FindTouch(1)->deltaPosition, glm::vec2(16, -20));
    input.TouchUp(1, {121, 80});
    Frame();
    EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Ended);
    // The frame that ends a touch still carries its last movement, 120 to 121, and the touch can
    // still be found.
    EXPECT_EQ(input.FindTouch(1)->deltaPosition, glm::vec2(1, 0));
    EXPECT_EQ(input.FindTouch(2), nullptr);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverythingHeld) {
    input.SetKey(KeyCode::Shift, true);
    input.SetMouseButton(1, true);
    input.TouchDown(1, {1, 1});
    Frame();
    input.TouchDown(2, {2, 2});  // down and released before any frame saw it
    input.ReleaseAll();
    Frame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Shift));
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    // Finger 1 was already on show and is canceled at once. Finger 2 has not been seen yet, so it
    // gets its Began first and its Canceled a frame later.
    EXPECT_EQ(Describe(input.touches()), "1:Canceled 2:Began ");
    Frame();
    EXPECT_EQ(Describe(input.touches()), "2:Canceled ");
    Frame();
    EXPECT_EQ(input.touchCount(), 0u);
    EXPECT_FALSE(input.anyKey());
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
    // The pieces are joined in the order they came; the text is UTF-8, two bytes to each of these
    // letters.
    input.AddText("Пр");
    input.AddText("и");
    Frame();
    EXPECT_EQ(input.inputString(), "При");
    Frame();
    EXPECT_EQ(input.inputString(), "");
}

TEST_F(InputTest, KeyAxesRampTowardTheKeysAndSnapBackOnReversal) {
    // At 4 per second, a frame of 0.1 s moves an axis by 0.4.
    input.keyAxisRatePerSecond = 4;
    input.SetKey(KeyCode::W, true);
    input.SetKey(KeyCode::D, true);
    input.SetKey(KeyCode::LeftArrow, true);  // cancels D
    Frame(0.1);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0);
    EXPECT_NEAR(input.GetAxis("Vertical"), 0.4, 1e-6);
    Frame(0.1);
    EXPECT_NEAR(input.GetAxis("Vertical"), 0.8, 1e-6);
    // The third step would reach 1.2 and is cut off at 1.
    Frame(0.1);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1) << "never past the key's value";

    // Up to down in one frame: the value drops from 1 to 0 and then takes its step to -0.4.
    // Without the drop it would read 0.6 and still push forward.
    input.SetKey(KeyCode::W, false);
    input.SetKey(KeyCode::DownArrow, true);
    Frame(0.1);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), -1);
    EXPECT_NEAR(input.GetAxis("Vertical"), -0.4, 1e-6) << "a reversal starts from the middle";

    input.SetKey(KeyCode::DownArrow, false);
    Frame(0.05);
    // With no key held the axis returns at the same rate: -0.4 plus 4 × 0.05 is -0.2.
    EXPECT_NEAR(input.GetAxis("Vertical"), -0.2, 1e-6);
    // A long frame could move it by 4, yet it must stop at 0 and not swing to the other side.
    Frame(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0);
    EXPECT_FLOAT_EQ(input.GetAxis("Jump"), 0) << "an unknown axis reads 0";
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Jump"), 0);
}

TEST_F(InputTest, ASystemReadingInputInItsBeginFrameSeesThisFrame) {
    struct Reader : AppSystem {
        App& app;
        bool sawJump = false;
        explicit Reader(App& a) : app(a) {}
        void BeginFrame() override {
            Input& in = Input::Of(app);
            // Reader's turn comes before the input system's own, so it has to pull in the waiting
            // events itself. Without this call the press would not show until later in the frame.
            in.Refresh();
            sawJump = in.GetKeyDown(KeyCode::Space);
        }
    };
    App other{{.name = "order"}};
    Reader& reader = other.AddSystem<Reader>(other);  // added before the input system
    Input& in = Input::Of(other);
    in.SetKey(KeyCode::Space, true);
    other.Frame(0.02);
    EXPECT_TRUE(reader.sawJump);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space)) << "the second refresh in a frame changes nothing";
}

TEST(KeyCodeNames, EveryKeyHasANameThatReadsBack) {
    // Starts at A, so codes numbered below it are not asked to read back; "None" below is expected
    // to give no key.
    for (size_t k = size_t(KeyCode::A); k < kKeyCount; ++k) {
        const auto key = KeyCode(k);
        EXPECT_EQ(KeyCodeFromName(KeyName(key)), key) << KeyName(key);
    }
    struct Case {
        const char* name;
        std::optional<KeyCode> key;
    };
    // Upper and lower case are taken alike, and some keys answer to a second name, such as "enter"
    // for Return. Names without a key give nullopt, not a default key.
    for (Case c : {Case{"w", KeyCode::W}, Case{"9", KeyCode::Alpha9}, Case{"enter", KeyCode::Return},
                   Case{"CTRL", KeyCode::Control}, Case{"Up", KeyCode::UpArrow}, Case{"f11", KeyCode::F11},
                   Case{"", std::nullopt}, Case{"F12", std::nullopt}, Case{"?", std::nullopt},
                   Case{"None", std::nullopt}})
        EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
}

}  // namespace
