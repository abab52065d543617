// The desktop client's keys and pointer that belong to no screen yet: Esc in a match leaves
// it (until the in-game pause window exists), and the window holds the pointer for mouse look
// while our character is alive in a match (free again for the team panel, the killer window
// and the menus). The headless client never locks: its look comes from the script.
#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/character/CharacterMotor.h"
#include "game/match/GameController.h"
#include "game/character/Characters.h"

namespace game {

void InstallKeysPart(GameClient& client) {
    GameClient* c = &client;
    const bool window = !client.options().headless;
    client.AddFrameHook([c, window] {
        engine::App::Scope scope(c->app());
        engine::Input& input = engine::Input::Get();
        GameController* gc = GameController::instance.get();
        if (window) input.SetPointerLocked(gc && OurCharacter(gc) && OurCharacter(gc)->health().playerInfo.IsAlive());
        if (input.GetKeyDown(engine::KeyCode::Escape) && gc) gc->GoToMainMenu();
    });
}

}  // namespace game
