/*
 * Checks how the menu's screens replace each other and return, what the Back key does, and which
 * manager the static instance points to as scenes change. The manager holds the current screen,
 * and each screen holds the one it replaced, so going back follows that link. Key presses and
 * scene changes show their effect only once the harness has stepped.
 */
#include "ScreensFixture.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/match/GameController.h"
#include "game/ui/MainMenuScreen.h"

using namespace game;

namespace {

using ScreenStack = ScreensFixture;

TEST_F(ScreenStack, EachScreenReturnsToTheOneItReplaced) {
    const int c = AddClient();
    ScreenManager& m = Screens(c);
    EXPECT_TRUE(m.IsINMainMenu());
    ASSERT_TRUE(OpenCreation(c));
    EXPECT_EQ(m.currentScreen, m.gameTypeSelectScreen);
    // OpenCreation passes through the room list, which is why the way back leads there and not to
    // the main menu.
    EXPECT_EQ(m.gameTypeSelectScreen->previousScreen, m.gameConnectionScreen);
    EXPECT_FALSE(m.gameConnectionScreen->isActive);

    h.As(c, [&] { m.Back(); });
    EXPECT_EQ(m.currentScreen, m.gameConnectionScreen);
    EXPECT_TRUE(m.gameConnectionScreen->isActive);
    EXPECT_FALSE(m.gameTypeSelectScreen->gameObject().activeSelf());
    // Only one level is remembered: going back leaves the room list's own way back alone.
    EXPECT_EQ(m.gameConnectionScreen->previousScreen, m.mainMenuScreen);

    h.As(c, [&] { m.Back(); });
    EXPECT_TRUE(m.IsINMainMenu());
    EXPECT_TRUE(m.mainMenuScreen->isActive);
    EXPECT_FALSE(m.gameConnectionScreen->isActive);
    EXPECT_FALSE(Shown(c, "close_game_window"));
    // The connection is closed over the next steps, so it is checked only after a few of them.
    h.Step(5);
    EXPECT_FALSE(h.client(c).session().client().connected()) << "back from the room list disconnects";
}

TEST_F(ScreenStack, TheBackKeyOnTheMainMenuAsksBeforeClosing) {
    const int c = AddClient();
    // The key is held for one step so that the screens see it, then released for another so that
    // the next call counts as a new press.
    auto escape = [&] {
        h.As(c, [] { engine::Input::Get().SetKey(engine::KeyCode::Escape, true); });
        h.Step();
        h.As(c, [] { engine::Input::Get().SetKey(engine::KeyCode::Escape, false); });
        h.Step();
    };
    // One press on the room list goes back one screen; the main menu, shown in the same
    // frame, must not take the same press as its own.
    ASSERT_TRUE(OpenRoomList(c));
    escape();
    EXPECT_TRUE(Screens(c).IsINMainMenu());
    EXPECT_FALSE(Shown(c, "close_game_window"));

    escape();
    EXPECT_TRUE(Shown(c, "close_game_window"));
    ASSERT_TRUE(Tap(c, "close_game_no"));
    EXPECT_FALSE(Shown(c, "close_game_window"));
    EXPECT_FALSE(h.client(c).quitRequested());

    // The window was closed with "no", so it has to open a second time before "yes" can be tapped.
    escape();
    ASSERT_TRUE(Tap(c, "close_game_yes"));
    EXPECT_TRUE(h.client(c).quitRequested());
}

TEST_F(ScreenStack, InstanceIsTheManagerOfTheMenuLoadedNow) {
    const int c = AddClient();
    // A Ref turns false when its object is destroyed; a plain pointer could not tell that.
    engine::Ref<ScreenManager> first(&Screens(c));
    // The menu is loaded twice before the harness steps, so instance must settle on the one
    // manager that is left, the same that a search of the world finds.
    h.As(c, [&] { h.client(c).app().scenes().LoadScene("MainMenu"); });
    h.As(c, [&] { h.client(c).app().scenes().LoadScene("MainMenu"); });
    h.Step(2);
    EXPECT_FALSE(first) << "the first menu's manager went with its scene";
    ScreenManager* live = nullptr;
    h.As(c, [&] { live = h.client(c).app().world().FindObjectOfType<ScreenManager>(); });
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(&Screens(c), live);

    // A match has no screen manager; the menu after it has its own again.
    ASSERT_TRUE(h.QuickMatch(c, GameMode::TeamFight));
    h.As(c, [&] { EXPECT_EQ(ScreenManager::instance.get(), nullptr); });
    h.As(c, [] { GameController::instance.get()->GoToMainMenu(); });
    h.Step(2);
    h.As(c, [&] {
        ScreenManager* now = ScreenManager::instance.get();
        // Inside the lambda a failed ASSERT leaves only the lambda, which is enough here to keep a
        // null manager from being used.
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now, h.client(c).app().world().FindObjectOfType<ScreenManager>());
        EXPECT_TRUE(now->IsINMainMenu());
        EXPECT_TRUE(now->mainMenuScreen->isActive);
    });
}

}  // namespace
