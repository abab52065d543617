// The desktop client's keys and pointer that belong to no screen yet: the leave key (Esc) in
// a match asks before leaving it (until the in-game pause window exists), and the window holds the pointer for mouse look
// while our character is alive in a match (free again for the team panel, the killer window
// and the menus). The headless client never locks: its look comes from the script.
#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/character/CharacterMotor.h"
#include "game/input/InputHudPanel.h"
#include "game/input/KeyBindings.h"
#include "game/match/GameController.h"
#include "game/ui/ChatBox.h"
#include "game/ui/LeaveMatchWindow.h"
#include "game/util/PlayerOptions.h"
#include "game/character/Characters.h"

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
        LeaveMatchWindow* leave = LeaveMatchWindow::instance.get();
        // The leave key asks first: a small window, Yes to leave, No or the key again to stay.
        const ChatBox* chat = ChatBox::instance.get();
        const bool chatTookKey = chat && (chat->typing() || chat->closedThisFrame());
        if (gc && leave && !chatTookKey && input.GetKeyDown(KeyBindings::Key(KeyBindings::Action::Leave))) leave->Toggle();
        const bool asking = leave && leave->shown();
        if (window)
            input.SetPointerLocked(!asking && gc && OurCharacter(gc) && OurCharacter(gc)->health().playerInfo.IsAlive());
    });
}

}  // namespace game
