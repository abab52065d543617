/*
 * Two long walks, one from the main menu to the results of a team fight, the other from a sandbox
 * match to the saved maps. Each stop calls Check, which reports faults without ending the walk, so
 * one run shows the faults of many screens. The taps between stops are asserted instead, because
 * each one opens the screen that the next step relies on. Both walks run once per language.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/ui/ScreensFixture.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/core/Transform.h"
#include "game/character/Characters.h"
#include "game/sandbox/InventoryObject.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "engine/ui/Label.h"
#include "game/match/GameController.h"
#include "game/ui/MainMenuScreen.h"
#include "engine/ui/LayoutCheck.h"
#include "game/ui/AvailableRoomRowItem.h"
#include "game/ui/LocalizedLabel2.h"

namespace {

// Walks every screen a player reaches, in English and in Russian, and at each stop checks
// the layout at two screen sizes and (in Russian) that every caption came through the
// localization manager.
struct ScreenWalk : ScreensFixture, testing::WithParamInterface<const char*> {
    std::vector<std::string> stops;

    // The parameter is a const char*, so it is made a string first; comparing it directly would
    // compare addresses.
    bool Russian() const { return std::string(GetParam()) == "ru"; }

    // Captions with Latin letters that no LocalizedLabel2 drives and that are not data.
    std::vector<std::string> Untranslated(int i) {
        std::vector<std::string> found;
        h.As(i, [&] {
            // Labels are matched by address, so a caption equal to a translated one is still
            // reported when its own label has no LocalizedLabel2.
            std::vector<const engine::Label*> driven;
            for (LocalizedLabel2* l : engine::App::Get().world().FindObjectsOfType<LocalizedLabel2>())
                if (l->label) driven.push_back(l->label.get());
            // Walks the tree with its own stack instead of recursion.
            std::vector<const engine::UIElement*> stack{&engine::UIRoot::Get().root()};
            while (!stack.empty()) {
                const engine::UIElement* e = stack.back();
                stack.pop_back();
                // A hidden element is dropped before its children are pushed, so nothing beneath
                // it is looked at. A screen's captions count only while it is open.
                if (!e->IsVisibleInHierarchy()) continue;
                for (const auto& c : e->children()) stack.push_back(c.get());
                auto* label = dynamic_cast<const engine::Label*>(e);
                if (!label || label->text.empty() || label->verbatim) continue;
                if (std::find(driven.begin(), driven.end(), label) != driven.end()) continue;
                // Bytes of Cyrillic letters in UTF-8 all lie outside the ASCII range, so a Russian
                // caption never matches. Numbers and signs such as "12/12" pass too; a single
                // Latin letter is enough to fail.
                const bool latin = std::any_of(label->text.begin(), label->text.end(),
                                               [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
                if (latin) found.push_back(engine::PathOf(*label) + " \"" + label->text + "\"");
            }
        });
        return found;
    }

    // Has to be called while the screen in question is open. The trace adds the stop and the
    // language to each failure, since the same checks run at all stops.
    void Check(int i, const std::string& stop) {
        SCOPED_TRACE(stop + " (" + GetParam() + ")");
        stops.push_back(stop);
        for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1920, 1080)}) {
            std::vector<engine::LayoutFault> faults;
            h.As(i, [&] {
                engine::UIRoot::Get().SetScreenSize(screen);
                faults = engine::CheckLayout(engine::UIRoot::Get().root());
            });
            EXPECT_TRUE(faults.empty()) << int(screen.x) << "×" << int(screen.y) << "\n" << engine::Describe(faults);
        }
        // Puts the first size back, so that the captions are read and the walk goes on at the same
        // size whatever was checked before.
        h.As(i, [&] { engine::UIRoot::Get().SetScreenSize({1280, 720}); });
        if (Russian()) {
            const std::vector<std::string> english = Untranslated(i);
            // The lambda runs only when the expectation fails, so the list is joined only when it
            // will be printed.
            EXPECT_TRUE(english.empty()) << [&] {
                std::string all;
                for (const std::string& s : english) all += s + "\n";
                return all;
            }();
        }
    }
};

TEST_P(ScreenWalk, EveryScreenIsTranslatedAndLaidOutClean) {
    ClientOptions host;
    // A long name puts the row's layout to the test, and being in Cyrillic it gives the search for
    // Latin captions nothing to find.
    host.create = "Очень длинное название комнаты для вечерней игры";
    host.mode = "TeamFight";
    // Needed later in the walk: the password window opens only for a room that has one.
    host.password = "pw";
    const int owner = AddClient(host);
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(owner); }));

    ClientOptions player;
    player.lang = GetParam();
    const int i = AddClient(player);
    h.Step(3);
    // The window would lie over the main menu and be checked in its place, so it is answered
    // first. The walk goes on just the same when it does not appear.
    if (Shown(i, "consent_window")) {  // the first start asks about ads
        ASSERT_TRUE(Tap(i, "consent_yes"));
    }
    h.Step();
    Check(i, "main menu");

    ASSERT_TRUE(Tap(i, "settings"));
    h.Step();
    Check(i, "settings");
    ASSERT_TRUE(Tap(i, "bind_jump"));
    Check(i, "settings, waiting for a key");
    ASSERT_TRUE(Tap(i, "back"));  // gives up waiting
    ASSERT_TRUE(Tap(i, "back"));
    h.Step();

    ASSERT_TRUE(Tap(i, "shop"));
    h.Step(2);
    Check(i, "shop");
    ASSERT_TRUE(Tap(i, "free_coins"));
    h.Step(2);
    Check(i, "free coins");
    // Free coins was opened from the shop, so it takes one back to return there and another to
    // reach the main menu.
    ASSERT_TRUE(Tap(i, "back"));
    h.Step();
    ASSERT_TRUE(Tap(i, "back"));
    h.Step();

    // Calls the main menu's own handler, so there is no key to press and release.
    h.As(i, [&] { Screens(i).mainMenuScreen->OnBackButtonClick(); });
    h.Step();
    ASSERT_TRUE(Shown(i, "close_game_window"));
    Check(i, "close-game window");
    ASSERT_TRUE(Tap(i, "close_game_no"));

    ASSERT_TRUE(OpenRoomList(i));
    AvailableRoomRowItem* row = nullptr;
    // The room reaches this client through the lobby some steps later. If it never does, the
    // message names the owner's room and all the rooms the client knows of.
    ASSERT_TRUE(h.StepUntil([&] {
        h.As(i, [&] { row = RoomList(i).ShowRowOf(host.create); });
        return row != nullptr;
    })) << "listed: " << [&] {
        std::string names = Room(owner).name + " |";
        for (const auto& [name, info] : h.client(i).session().client().lobbyRooms()) names += " " + name;
        return names;
    }();
    Check(i, "room list");

    // The row is clicked through the pointer found by room name, so the walk does not depend on
    // which slot the room landed in.
    h.As(i, [&] { row->btn->Click(); });
    h.Step();
    ASSERT_TRUE(Shown(i, "room_password_window"));
    ASSERT_TRUE(Tap(i, "password_join"));  // nothing typed: the mark shows
    ASSERT_TRUE(Shown(i, "password_incorrect"));
    Check(i, "password window");
    ASSERT_TRUE(Tap(i, "password_close"));

    ASSERT_TRUE(Tap(i, "create_game"));
    h.Step(2);
    for (const char* mode : {"mode_PvP", "mode_TeamFight", "mode_Sandbox", "mode_CaptureFlag", "mode_BattleRoyalePvP",
                             "mode_BattleRoyaleTeams"}) {
        // The form is checked anew after each choice, and the mode is part of the stop's name so
        // that a failure tells which one it was.
        ASSERT_TRUE(Tap(i, mode));
        h.Step();
        Check(i, std::string("game creation, ") + mode);
    }

    // A match: its HUD over the map, then the window that asks before leaving.
    ASSERT_TRUE(Tap(i, "back"));
    // The first back returned from game creation to the room list; this one leaves the list for
    // the main menu, from where the match is started.
    ASSERT_TRUE(Tap(i, "back"));
    h.Step();
    ASSERT_TRUE(h.QuickMatch(i, GameMode::TeamFight));
    ASSERT_TRUE(h.StepUntil([&] { return Shown(i, "fire"); }));
    Check(i, "match");
    h.As(i, [&] { engine::Input::Get().SetKey(engine::KeyCode::Escape, true); });
    // The key must be down during a step to be seen, and is released before the next one so that
    // it counts as a single press. Tab below is handled the same way.
    h.Step();
    h.As(i, [&] { engine::Input::Get().SetKey(engine::KeyCode::Escape, false); });
    h.Step(2);
    ASSERT_TRUE(Shown(i, "pause_window"));
    Check(i, "match, pause window");
    ASSERT_TRUE(Tap(i, "pause_resume"));
    h.As(i, [&] { engine::Input::Get().SetKey(engine::KeyCode::Tab, true); });
    h.Step();
    h.As(i, [&] { engine::Input::Get().SetKey(engine::KeyCode::Tab, false); });
    h.Step();
    ASSERT_TRUE(Shown(i, "players_list"));
    Check(i, "match, player list");
    ASSERT_TRUE(Tap(i, "players_list_close"));
    // The period ends: the team fight results.
    h.As(i, [&] { GameController::instance.get()->MatchTimeEnded(); });
    // The results table is looked for only after the match has run on for a while, not straight
    // after the end is called.
    h.Run(1.5);
    ASSERT_TRUE(Shown(i, "team_fight_table"));
    Check(i, "match, results");
}

// The sandbox's own windows over a match: the inventory, the carry controls, the save window,
// and the saved maps screen of the menu.
TEST_P(ScreenWalk, TheSandboxWindowsAreTranslatedAndLaidOutClean) {
    // A single client creates the sandbox room through its start options, so this walk begins in
    // the match and comes to the menu only at its end.
    ClientOptions builder;
    builder.lang = GetParam();
    builder.create = "yard";
    builder.mode = "Sandbox";
    builder.map = "Proto01";
    const int i = AddClient(builder);
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(i) && Shown(i, "inventory"); }, 900));
    // The menu was passed without a tap, so the question about ads may still be open over the
    // match.
    if (Shown(i, "consent_window")) {
        ASSERT_TRUE(Tap(i, "consent_yes"));
    }
    Check(i, "sandbox match");
    ASSERT_TRUE(Tap(i, "inventory"));
    h.Step();
    ASSERT_TRUE(Shown(i, "inventory_window"));
    Check(i, "inventory");
    ASSERT_TRUE(Tap(i, "inv_item_0_Crate"));
    h.Run(1.5);
    // Picked up: the carry controls.
    auto aimAtCrate = [&] {
        // Looks through the networked objects for inventory items and aims half a unit above the
        // position of the one it finds. With several of them, the last one visited would win.
        h.As(i, [&] {
            CharacterMotor* me = OurCharacter();
            for (const auto& [id, view] : net::NetSession::Get()->views())
                if (auto* crate = view->GetComponent<InventoryObject>())
                    me->TargetAndLookPoint = crate->transform().position() + glm::vec3(0, 0.5f, 0);
        });
    };
    // The button is offered only while the aim holds, so the aim is set again at every try and
    // once more just before the tap.
    ASSERT_TRUE(h.StepUntil([&] {
        aimAtCrate();
        return Shown(i, "select_item");
    })) << "offered while the crosshair is on it";
    aimAtCrate();
    ASSERT_TRUE(Tap(i, "select_item"));
    ASSERT_TRUE(h.StepUntil([&] { return Shown(i, "deselect_item"); }));
    Check(i, "carrying");
    ASSERT_TRUE(Tap(i, "deselect_item"));
    ASSERT_TRUE(Tap(i, "save_game"));
    h.Step();
    ASSERT_TRUE(Shown(i, "save_game_panel"));
    Check(i, "save window");
    // The title is put into the field directly, without typing; the save is then confirmed before
    // the match is left.
    h.As(i, [&] { engine::UIRoot::Get().Find<engine::InputField>("save_game_title")->SetText("Fort"); });
    ASSERT_TRUE(Tap(i, "save_game_confirm"));
    h.Step();

    h.As(i, [] { GameController::instance.get()->GoToMainMenu(); });
    ASSERT_TRUE(h.StepUntil([&] { return Shown(i, "servers"); }, 300));
    ASSERT_TRUE(OpenRoomList(i));
    ASSERT_TRUE(Tap(i, "load_saved_game"));
    h.Step();
    // The first entry of the saved maps is there, so the list is checked with a row in it and not
    // empty.
    ASSERT_TRUE(Shown(i, "saved_game_1"));
    Check(i, "saved maps");
}

// The last argument names each run after its language, not its index. GoogleTest allows only
// letters, digits and underscores in such names, so a value like "pt-BR" could not be used as it
// stands.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenWalk, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
