#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/support/MatchHarness.h"
#include "engine/core/App.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRoot.h"
#include "game/ui/GameConnectionScreen.h"
#include "game/ui/GameTypeSelectScreen.h"
#include "game/ui/ScreenManager.h"
#include "net/client/NetSession.h"

using namespace game;

// What the screens tests do to one client of a harness, as a player would.
struct ScreensFixture : testing::Test {
    MatchHarness h;

    int AddClient(ClientOptions options = {}) {
        const int i = h.AddClient(std::move(options));
        h.Step(2);  // the menu starts
        return i;
    }

    ScreenManager& Screens(int i) {
        ScreenManager* m = nullptr;
        h.As(i, [&] { m = ScreenManager::instance.get(); });
        EXPECT_NE(m, nullptr);
        return *m;
    }
    GameConnectionScreen& RoomList(int i) { return *Screens(i).gameConnectionScreen; }
    GameTypeSelectScreen& Creation(int i) { return *Screens(i).gameTypeSelectScreen; }

    template <class T = engine::Selectable>
    T* Find(int i, const std::string& id) {
        T* found = nullptr;
        h.As(i, [&] { found = engine::UIRoot::Get().Find<T>(id); });
        return found;
    }
    bool Shown(int i, const std::string& id) {
        bool shown = false;
        h.As(i, [&] {
            engine::UIElement* e = engine::UIRoot::Get().Find(id);
            shown = e && e->IsVisibleInHierarchy();
        });
        return shown;
    }
    // A click on a shown, usable control; false when there is none.
    bool Tap(int i, const std::string& id) {
        bool clicked = false;
        h.As(i, [&] {
            auto* s = engine::UIRoot::Get().Find<engine::Selectable>(id);
            clicked = s && s->IsInteractable() && s->Click();
        });
        return clicked;
    }
    void Type(int i, const std::string& field, const std::string& text) {
        h.As(i, [&] { ASSERT_TRUE(engine::UIRoot::Get().Find<engine::InputField>(field)->Enter(text)); });
    }

    // The servers button, then until the list is in the lobby.
    bool OpenRoomList(int i) {
        return Tap(i, "servers") && h.StepUntil([&] {
                   bool reached = false;
                   h.As(i, [&] { reached = RoomList(i).lobbyReached(); });
                   return reached;
               });
    }
    // On from the room list to the game-creation screen, with its chooser started.
    bool OpenCreation(int i) {
        if (!OpenRoomList(i) || !Tap(i, "create_game")) return false;
        h.Step();
        return Creation(i).isActive;
    }

    const net::RoomState& Room(int i) { return h.client(i).session().room(); }
    bool InRoom(int i) { return h.client(i).session().inRoom(); }
};
