/*
 * Drives the match input with simulated mouse, touches and keys and checks what reaches the
 * character. The GameInput fixture builds the HUD panel, the stick, the controller and a local
 * character in one app; a test sets the input state, runs a frame so that it is read, and then
 * looks at the turn, the walking direction or the count of shots. The LongTap fixture needs just
 * the button and its events.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/input/GameInputController.h"
#include "game/input/InputHudPanel.h"
#include "game/util/PlayerOptions.h"
#include "game/input/JoystickController.h"
#include "game/input/LongTapButton.h"
#include "game/match/GameController.h"

using namespace game;

namespace {

// A new directory under a random name for each test, so that options stored by one test are not
// read by another.
std::string FreshDataDir() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("input-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The match input on its own: the HUD panel, the stick and the controller, with a local
// character standing in for the spawned one.
class GameInput : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;
    // The order of these members matters: the app is given the directory when it is constructed,
    // and the scope needs the app and is destroyed before it.
    std::string dataDir = FreshDataDir();
    engine::App app{engine::App::Config{.name = "input", .dataDir = dataDir}};
    engine::App::Scope scope{app};
    GameInputController* input = nullptr;
    JoystickController* stick = nullptr;
    CharacterMotor* player = nullptr;
    int shots = 0, stops = 0;

    void SetUp() override {
        // The character comes first because Build hands it to the GameController as our player.
        player = app.world().Create("Player")->AddComponent<CharacterMotor>();
        Build();
        player->ShootStarted.Subscribe([this](CharacterMotor*, float) { ++shots; });
        player->ShootStopped.Subscribe([this](CharacterMotor*) { ++stops; });
        app.Frame(kFrame);
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a directory that cannot be removed does
        // not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // Kept apart from SetUp so that a test can build the input a second time on the same app and
    // store. It points input and stick at the new components.
    void Build() {
        engine::GameObject* o = app.world().Create("GameInput");
        o->AddComponent<engine::UIView>("InputHud");
        stick = o->AddComponent<JoystickController>();
        input = o->AddComponent<GameInputController>();
        o->AddComponent<InputHudPanel>();
        GameController* gc = app.world().Create("GameController")->AddComponent<GameController>();
        gc->OurPlayer = player;
    }
    // The frame lets the controller see the new position; without it two moves in a row would
    // count as one.
    void MouseTo(glm::vec2 p) {
        engine::Input::Of(app).SetMousePosition(p);
        app.Frame(kFrame);
    }
    engine::Selectable& Control(const char* id) { return *engine::UIRoot::Of(app).Find<engine::Selectable>(id); }
};

TEST_F(GameInput, ASwipeAcrossTheScreenTurns320DegreesOr50ThroughTheScope) {
    const glm::vec2 screen = engine::UIRoot::Of(app).screenSize();
    struct Case {
        bool scope;
        glm::vec2 from, to;
        glm::vec2 turned;
    };
    // The full width turns 320 degrees, or 50 through the scope. The last case goes from the
    // bottom edge to the top: screen y grows downwards, yet moving up gives a positive pitch.
    for (Case c : {Case{false, {0, 360}, {screen.x, 360}, {320, 0}},
                   Case{true, {0, 360}, {screen.x, 360}, {50, 0}},
                   Case{true, {640, screen.y}, {640, 0}, {0, 50}}}) {
        input->StopAll();
        input->EnterSniperMode(c.scope);
        MouseTo(c.from);
        input->GeneralListenerAreaTouchDown();
        MouseTo(c.to);
        EXPECT_NEAR(input->moveOffset.x, c.turned.x, 1e-3) << c.scope;
        EXPECT_NEAR(input->moveOffset.y, c.turned.y, 1e-3) << c.scope;
        input->GeneralListenerAreaTouchUp();
    }
}

TEST_F(GameInput, TheStoredSensitivityAndInvertedLookScaleTheTurn) {
    PlayerOptions::SetMouseSensitivity(2);
    PlayerOptions::SetInvertY(true);
    input->StopAll();
    MouseTo({640, 360});
    input->GeneralListenerAreaTouchDown();
    MouseTo({640 + 40, 360 - 20});  // right and up on the screen
    // Degrees per pixel as the controller holds them, so the expected turn does not depend on the
    // screen's size.
    const float perPixel = input->inwWidthGrad;
    EXPECT_NEAR(input->moveOffset.x, 2 * 40 * perPixel, 1e-3) << "twice the turn";
    EXPECT_LT(input->moveOffset.y, 0) << "moving up looks down when inverted";
    // The raw delta is scaled too: 40 pixels at sensitivity 2 make 80, while an unscaled 40 would
    // miss the bound of 60.
    EXPECT_GT(input->mouseDelta.x, 40 * 1.5f);
    EXPECT_LT(input->mouseDelta.y, 0);
    input->GeneralListenerAreaTouchUp();
}

// If the anchor stayed where the finger first touched, the whole way past the limit would have to
// be travelled back before the view moved again.
TEST_F(GameInput, PastThePitchLimitTheViewAnswersTheFirstPixelBack) {
    MouseTo({640, 700});
    input->GeneralListenerAreaTouchDown();
    MouseTo({640, 100});  // 600 pixels up: far past +60
    EXPECT_FLOAT_EQ(input->moveOffset.y, 60);
    MouseTo({640, 50});   // on past the limit: the anchor follows
    EXPECT_FLOAT_EQ(input->moveOffset.y, 60);
    MouseTo({640, 55});   // turning back: anchored where the finger turned
    EXPECT_FLOAT_EQ(input->moveOffset.y, 60);
    MouseTo({640, 60});   // and from there every pixel down counts
    // The finger turned at 55, so only the 5 pixels from 55 to 60 count and not the 10 from the
    // highest point.
    EXPECT_NEAR(input->moveOffset.y, 60 - 5 * input->inwHeightGrad, 1e-3);
}

TEST_F(GameInput, TheShootButtonFiresOnPressOrOnReleaseAsTheWeaponWants) {
    Control("fire").Press();
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(input->fingerId, 1) << "the shoot button also drags the view";
    Control("fire").Release();
    EXPECT_EQ(stops, 1);

    // In this mode the release does both: it fires and then counts as a stop, so both counters go
    // to 2 while the press changes nothing.
    input->SetShootBtnMode(ShootBtnMode::ShootOnUp);
    Control("fire").Press();
    EXPECT_EQ(shots, 1);
    Control("fire").Release();
    EXPECT_EQ(shots, 2);
    EXPECT_EQ(stops, 2);
}

TEST_F(GameInput, ASecondFingerCannotTakeTheStickUntilTheFirstLetsGo) {
    // Makes the stick follow touches instead of the keyboard axes and the script.
    stick->touchInput = true;
    engine::Input& touch = engine::Input::Of(app);
    touch.TouchDown(1, {100, 600});
    app.Frame(kFrame);
    stick->OnTouchDown();
    EXPECT_EQ(stick->fingerId, 1);
    touch.TouchMove(1, {100, 500});  // a long way up the screen: full speed forward
    touch.TouchDown(2, {150, 650});
    app.Frame(kFrame);
    // The stick is held by finger 1, so the second press must change neither its finger nor the
    // direction.
    stick->OnTouchDown();
    EXPECT_EQ(stick->fingerId, 1);
    app.Frame(kFrame);
    // Straight up on the screen is forward, and 100 pixels give a full 1.
    EXPECT_NEAR(player->moveNormalDir.y, 1, 1e-4);
    EXPECT_NEAR(player->moveNormalDir.x, 0, 1e-4);

    touch.TouchUp(1, {100, 500});
    app.Frame(kFrame);
    stick->OnTouchUp();
    EXPECT_EQ(player->moveNormalDir, glm::vec2(0));
    // Finger 2 is still down, but the stick goes to finger 3, whose press is the first after the
    // release.
    touch.TouchDown(3, {120, 620});
    app.Frame(kFrame);
    stick->OnTouchDown();
    EXPECT_EQ(stick->fingerId, 3);
}

TEST_F(GameInput, TheDesktopStickIsTheKeyboardAxesAndTheScript) {
    stick->scriptAxes = {0, 0.5f};
    app.Frame(kFrame);
    EXPECT_EQ(player->moveNormalDir, glm::vec2(0, 0.5f));
    engine::Input::Of(app).SetKey(engine::KeyCode::D, true);
    // The keyboard axis does not jump to 1, so the key is held for 60 frames, one second, before
    // it is read.
    for (int i = 0; i < 60; ++i) app.Frame(kFrame);
    EXPECT_NEAR(player->moveNormalDir.x, 1, 1e-3);
    // The direction is cleared at once, with the key still down and no frame in between.
    stick->StopActions();
    EXPECT_EQ(player->moveNormalDir, glm::vec2(0));
}

TEST_F(GameInput, AutoShootHidesTheShootButtonAndIsRememberedForTheNextMatch) {
    bool told = false;
    GameInputController::AutoshootToggled->Subscribe([&](bool on) { told = on; });
    EXPECT_TRUE(Control("fire").IsVisibleInHierarchy());
    Control("autoshoot").Click();
    EXPECT_TRUE(told);
    EXPECT_TRUE(input->autoshootEnabled());
    EXPECT_FALSE(Control("fire").IsVisibleInHierarchy());
    EXPECT_EQ(app.store().GetInt(GameInputController::kAutoshootKey), 1);

    // The old input object goes and a frame passes before Build makes the new one. The new
    // controller and its toggle can know of the setting only through the store.
    input->gameObject().world().Destroy(&input->gameObject());
    app.Frame(kFrame);
    Build();
    app.Frame(kFrame);
    EXPECT_TRUE(GameInputController::instance.get()->autoshootEnabled());
    EXPECT_TRUE(engine::UIRoot::Of(app).Find<engine::Toggle>("autoshoot")->isOn());
}

class LongTap : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;
    engine::App app;
    engine::App::Scope scope{app};
    LongTapButton* button = nullptr;
    // Starting at -1, which is no progress a hold could reach, these show whether the event has
    // come at all.
    float incomplete = -1, up = -1;
    int completes = 0;

    void SetUp() override {
        button = app.world().Create("Grenade")->AddComponent<LongTapButton>();
        button->OnLongTapUpIncomplete.Subscribe([this](float p) { incomplete = p; });
        button->TouchUp.Subscribe([this](float p) { up = p; });
        button->OnLongTapComplete.Subscribe([this] { ++completes; });
        app.Frame(kFrame);
    }
    void Hold(double seconds) {
        button->OnTouchDown();
        // Runs whole frames, 54 of them for 0.9 s. The small margin keeps rounding in the sum from
        // adding one more.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) app.Frame(kFrame);
        button->OnTouchUp();
    }
};

// 0.9 s giving a progress of 0.5 means that a full hold takes 1.8 s. The 2.5 s hold passes that
// and goes on, yet completes only once.
TEST_F(LongTap, AShortHoldTellsHowFarItCameAndALongOneCompletesOnce) {
    Hold(0.9);
    EXPECT_NEAR(incomplete, 0.5f, 0.02f);
    EXPECT_NEAR(up, 0.5f, 0.02f);
    EXPECT_EQ(completes, 0);
    Hold(2.5);
    EXPECT_EQ(completes, 1);
    EXPECT_GE(incomplete, 1.0f) << "the release still tells, after completion";
    // The release sets the progress back, so the next hold starts from nothing.
    EXPECT_FLOAT_EQ(button->progress, 0);
}

}  // namespace
