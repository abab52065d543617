/*
 * Drives key bindings and the settings screen through a real client, both by simulated input and
 * by script. The match tests spawn a character first, then judge a binding by how the character
 * moves, not just by what was stored. The menu tests set controls by element id and read the
 * result back through PlayerOptions, GameSettings and KeyBindings. Those reads happen inside h.As,
 * which selects the client whose app is used. Input set on a client takes effect on a following
 * Step, so each key change is paired with a frame.
 */
#include <gtest/gtest.h>

#include "tests/support/CharacterScenario.h"
#include "tests/game/ui/ScreensFixture.h"
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/character/CharacterMotor.h"
#include "game/input/KeyBindings.h"
#include "game/ui/SettingsScreen.h"
#include "game/util/GameSettings.h"
#include "game/util/PlayerOptions.h"

using namespace game;

namespace {

using engine::KeyCode;
using Action = KeyBindings::Action;

// Puts client 0 in a TeamFight match, standing on the ground, before each test body. The order
// matters: the character can only be fetched once QuickMatch has succeeded, and jump heights are
// measured from a standing start. The pointer belongs to the match, so it must not be used after
// the player leaves the room.
struct InAMatch : ScreensFixture {
    CharacterMotor* me = nullptr;
    void SetUp() override {
        AddClient();
        ASSERT_TRUE(h.QuickMatch(0, GameMode::TeamFight));
        me = scenario::Own(h, 0);
        ASSERT_TRUE(h.StepUntil([&] { return me->IsGrounded(); }));
        h.Run(0.5);
    }
    // The key is down for exactly one frame. The release is only recorded here and is seen by the
    // game on the next Step, so two presses of the same key need a Step between them, as the pause
    // test does.
    void Press(KeyCode key) {
        h.As(0, [&] { engine::Input::Get().SetKey(key, true); });
        h.Step();
        h.As(0, [&] { engine::Input::Get().SetKey(key, false); });
    }
    // The highest the character gets in the half second after a key press.
    float RiseAfter(KeyCode key) {
        // Taken before the press, because the frame inside Press may already lift the character.
        const float ground = me->transform().position().y;
        Press(key);
        float highest = ground;
        for (int f = 0; f < 30; ++f) {
            h.Step();
            highest = std::max(highest, me->transform().position().y);
        }
        // Landing and settling before returning lets the next call take its ground height from a
        // character at rest. Without it, a second measurement could start in mid-air.
        h.StepUntil([&] { return me->IsGrounded(); });
        h.Run(0.3);
        return highest - ground;
    }
};

TEST_F(InAMatch, AReboundJumpKeyJumpsAndTheOldOneNoLonger) {
    EXPECT_GT(RiseAfter(KeyCode::Space), 1) << "the default key";
    h.As(0, [] {
        ASSERT_TRUE(KeyBindings::Bind(Action::Jump, KeyCode::J));
        EXPECT_EQ(engine::App::Get().store().GetString("key_jump"), "J") << "stored under our own key";
    });
    EXPECT_GT(RiseAfter(KeyCode::J), 1);
    EXPECT_LT(RiseAfter(KeyCode::Space), 0.1f);

    // Taking a key another action has swaps them: no key does two things.
    h.As(0, [] {
        // Jump holds J and Reload still has its default R, so giving J to Reload hands R to Jump
        // instead of leaving Jump without a key.
        ASSERT_TRUE(KeyBindings::Bind(Action::Reload, KeyCode::J));
        EXPECT_EQ(KeyBindings::Key(Action::Reload), KeyCode::J);
        EXPECT_EQ(KeyBindings::Key(Action::Jump), KeyCode::R);
        // An action cannot be left unbound: None is refused.
        EXPECT_FALSE(KeyBindings::Bind(Action::Jump, KeyCode::None));
        KeyBindings::ResetAll();
        EXPECT_EQ(KeyBindings::Key(Action::Jump), KeyCode::Space);
    });

    // A rebound movement key walks.
    h.As(0, [] { ASSERT_TRUE(KeyBindings::Bind(Action::MoveForward, KeyCode::I)); });
    const glm::vec3 before = me->transform().position();
    // Walking needs the key held for the whole run, so Press, which holds it for a single frame,
    // is not enough here.
    h.As(0, [] { engine::Input::Get().SetKey(KeyCode::I, true); });
    h.Run(0.8);
    h.As(0, [] { engine::Input::Get().SetKey(KeyCode::I, false); });
    EXPECT_GT(glm::distance(before, me->transform().position()), 1) << "I moves forward now";
}

TEST_F(InAMatch, TheLeaveKeyPausesAndOnlyTheMenuButtonLeaves) {
    Press(KeyCode::Escape);
    h.Step(2);
    EXPECT_TRUE(Shown(0, "pause_window"));
    EXPECT_TRUE(InRoom(0)) << "one key press never drops the player out";
    Press(KeyCode::Escape);
    h.Step();
    EXPECT_FALSE(Shown(0, "pause_window")) << "the key again: back to play";
    Press(KeyCode::Escape);
    h.Step();
    ASSERT_TRUE(Tap(0, "pause_resume"));
    EXPECT_FALSE(Shown(0, "pause_window"));
    EXPECT_TRUE(InRoom(0));
    Press(KeyCode::Escape);
    h.Step();
    ASSERT_TRUE(Tap(0, "pause_menu"));
    // Leaving is not finished by the click, so the test steps until the room is gone and the
    // menu's quick match button is back.
    ASSERT_TRUE(h.StepUntil([&] { return !InRoom(0) && Shown(0, "quick_TeamFight"); }));
}

TEST_F(ScreensFixture, TheSettingsScreenStoresWhatThePlayerChooses) {
    const int i = AddClient();
    ASSERT_TRUE(Tap(i, "settings"));
    h.Step();
    ASSERT_TRUE(Shown(i, "mouse_sensitivity"));
    h.As(i, [&] {
        auto& ui = engine::UIRoot::Get();
        ui.Find<engine::Slider>("mouse_sensitivity")->SetValue(2);
        ui.Find<engine::Toggle>("invert_y")->Click();
        ui.Find<engine::Slider>("music_volume")->SetValue(0.25f);
        // One click must end with shadows on, which relies on a fresh profile starting with them
        // off.
        ui.Find<engine::Toggle>("shadows")->Click();
        EXPECT_FLOAT_EQ(PlayerOptions::MouseSensitivity(), 2);
        EXPECT_TRUE(PlayerOptions::InvertY());
        EXPECT_FLOAT_EQ(PlayerOptions::MusicVolume(), 0.25f);
        EXPECT_TRUE(GameSettings::ShadowsEnabled()) << "the design's own key";
        EXPECT_EQ(GameSettings::GetQualityLevel(), 2);
    });
    // The first window size is the starting choice, so a single tap on the button must move to a
    // different entry.
    const int before = PlayerOptions::kWindowSizes[0].x;
    ASSERT_TRUE(Tap(i, "window_size"));
    h.As(i, [&] { EXPECT_NE(PlayerOptions::WindowSize().x, before); });
    ASSERT_TRUE(Tap(i, "quality"));
    ASSERT_TRUE(Tap(i, "language"));
    h.Step();
    std::string back;
    h.As(i, [&] { back = engine::UIRoot::Get().Find<engine::Button>("back")->text(); });
    EXPECT_EQ(back, "Назад") << "the language changes at once";
    h.As(i, [&] { EXPECT_EQ(PlayerOptions::Language(), "ru"); });

    // A key is set by clicking its button and pressing the key; Escape gives up.
    ASSERT_TRUE(Tap(i, "bind_jump"));
    // The click on bind_jump only starts the wait; the key has to be down during a frame for the
    // screen to pick it up.
    h.As(i, [&] { engine::Input::Get().SetKey(KeyCode::K, true); });
    h.Step();
    h.As(i, [&] {
        engine::Input::Get().SetKey(KeyCode::K, false);
        EXPECT_EQ(KeyBindings::Key(Action::Jump), KeyCode::K);
        EXPECT_EQ(engine::UIRoot::Get().Find<engine::Button>("bind_jump")->text(), "K");
    });
    ASSERT_TRUE(Tap(i, "bind_reload"));
    h.As(i, [&] { engine::Input::Get().SetKey(KeyCode::Escape, true); });
    h.Step();
    h.As(i, [&] { engine::Input::Get().SetKey(KeyCode::Escape, false); });
    // One more frame with Escape already released shows that the key is not acted on late, as a
    // request to leave the screen.
    h.Step();
    EXPECT_TRUE(Shown(i, "bind_reload")) << "Escape while waiting gives up, it does not leave the screen";
    // Giving up keeps the earlier key, and Reload was not touched when Jump took K, since K
    // belonged to no other action.
    h.As(i, [&] { EXPECT_EQ(KeyBindings::Key(Action::Reload), KeyCode::R); });
    ASSERT_TRUE(Tap(i, "reset_keys"));
    h.As(i, [&] { EXPECT_EQ(KeyBindings::Key(Action::Jump), KeyCode::Space); });
    ASSERT_TRUE(Tap(i, "back"));
    h.Step();
    EXPECT_TRUE(Shown(i, "quick_TeamFight"));
}

}  // namespace

namespace {

// The headless client: `setting KEY VALUE` as the screen would, the report's "settings"
// and "labels", and SettingsScreen as the menu screen.
TEST_F(ScreensFixture, TheScriptSetsSettingsAndTheReportShowsThemAndTheLabels) {
    // Settings are text in a script: the volume is a percentage, so 40 becomes 0.4. The F11 line
    // comes after the J line and must fail without undoing it, which is why the report still shows
    // J.
    const int i = AddClient();
    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(i).script().Load("0 setting key_jump J\n"
                                          "0 setting opt_quality 0\n"
                                          "0 setting opt_language ru\n"
                                          "0 setting audio_music 40\n"
                                          "0 setting opt_nonsense 1\n"
                                          "0 setting key_jump F11\n"
                                          "0.1 tap settings\n",
                                          errors));
    // Long enough for the tap at 0.1 s to open the screen, whose labels are then in the report.
    h.Run(0.5);
    const nlohmann::json report = nlohmann::json::parse(h.client(i).Report());
    EXPECT_EQ(report["menuScreen"], "SettingsScreen");
    const nlohmann::json& s = report["settings"];
    EXPECT_EQ(s["keys"]["jump"], "J");
    EXPECT_EQ(s["quality"], 0);
    EXPECT_EQ(s["qualityInUse"], 0);
    EXPECT_EQ(s["language"], "ru");
    EXPECT_FLOAT_EQ(s["musicVolume"].get<float>(), 0.4f);
    // Each flag stays true once its label is found, so the order of labels in the report does not
    // matter.
    bool back = false, jumpKey = false;
    for (const auto& l : report["labels"]) {
        back = back || (l["id"] == "back" && l["text"] == "Назад");
        jumpKey = jumpKey || (l["id"] == "bind_jump" && l["text"] == "J");
    }
    EXPECT_TRUE(back && jumpKey) << report["labels"].dump();
    // Counts the errors that mention "setting". Of the six setting lines, opt_nonsense and F11 are
    // refused, giving 2.
    size_t refused = 0;
    for (const std::string& e : h.client(i).errors()) refused += e.find("setting") != std::string::npos;
    EXPECT_EQ(refused, 2u) << "an unknown key and a key that cannot be bound are errors";
}

}  // namespace
