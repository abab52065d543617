// Keys of the desktop client that belong to no screen yet: Esc in a match leaves it, until
// the in-game pause window exists.
#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/match/GameController.h"

void InstallKeysPart(GameClient& client) {
    GameClient* c = &client;
    client.AddFrameHook([c] {
        engine::App::Scope scope(c->app());
        if (!engine::Input::Get().GetKeyDown(engine::KeyCode::Escape)) return;
        if (GameController* gc = GameController::instance.get()) gc->GoToMainMenu();
    });
}
