// The desktop client's keys and pointer that belong to no screen: in a match the leave key
// (Esc) opens and closes the pause window (its menu button leaves), Tab the player list, and
// the window holds the pointer for mouse look while our character is alive in play (free
// again for the team panel, the killer window, the pause window, the player list, the
// results and the menus). The headless client never locks: its look comes from the script.
#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/hud/GameWindow.h"
#include "game/hud/MyKillerWindow.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/PlayersListWidget.h"
#include "game/input/InputHudPanel.h"
#include "game/input/KeyBindings.h"
#include "game/match/GameController.h"
#include "game/ui/ChatBox.h"
#include "game/util/PlayerOptions.h"

namespace game {

void InstallKeysPart(GameClient& client) {
    GameClient* c = &client;
    const bool window = !client.options().headless;
    client.AddFrameHook([c, window] {
        engine::App::Scope scope(c->app());
        engine::Input& input = engine::Input::Get();
        GameController* gc = GameController::instance.get();
        // The desktop's mouse and keys do what the touch buttons do: they wait for a touch.
        *InputHudPanel::hideUntilTouch = window && !PlayerOptions::TouchControls();
        GameWindow* gw = GameWindow::instance.get();
        PauseWindow* pause = gw ? gw->pause() : nullptr;
        PlayersListWidget* list = gw ? gw->playersList() : nullptr;
        // Keys typed into the chat are the chat's.
        const ChatBox* chat = ChatBox::instance.get();
        const bool chatTookKey = chat && (chat->typing() || chat->closedThisFrame());
        if (gc && pause && !chatTookKey && input.GetKeyDown(KeyBindings::Key(KeyBindings::Action::Leave))) pause->Toggle();
        if (gc && list && !chatTookKey && gw->mainUIShown() && input.GetKeyDown(engine::KeyCode::Tab)) list->Toggle();
        const bool overlay = (pause && pause->shown()) || (list && list->shown()) || (gw && !gw->mainUIShown());
        if (window)
            input.SetPointerLocked(!overlay && gc && OurCharacter(gc) && OurCharacter(gc)->health().playerInfo.IsAlive());
    });
}

}  // namespace game
