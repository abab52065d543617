/*
 * Lists the saved games by title and turns the chosen one into a sandbox room. LoadGame reads and
 * checks the save, leaves it in GameSavingManager::pendingGame, sets the mode and the map, and
 * then creates the room, at once when in the lobby or else from a JoinedToLobby handler. Meanwhile
 * waitingForLobby_ holds the room's title, and while it is not empty Update keeps asking for a
 * connection.
 */
#include "game/ui/LoadSavedGameScreen.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "game/match/GameConfigData.h"
#include "game/match/MapID.h"
#include "game/match/MatchContext.h"
#include "game/match/MultiplayerController.h"
#include "game/sandbox/GameSavingManager.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenManager.h"

namespace game {

void LoadSavedGameScreen::Awake() {
    match_ = &MatchContext::Of(app());
    AddTitleAndBack("saved_games_title", "Saved games", "saved_games");
    engine::Panel& root = panel();
    container = root.Add<engine::ScrollList>("saved_games_list");
    container->layout = {{0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {0, 110}, {800, -200}};
    container->rowHeight = 56;
    container->spacing = 8;
    errorLabel = MenuWidgets::AddLabel(root, "saved_game_error", "", engine::UILayout::At({0.5f, 1}, {0, -40}, {800, 40}), 22);
    errorLabel->SetVisible(false);
}

void LoadSavedGameScreen::OnShow() {
    BaseScreen::OnShow();
    // Clears a message left from an earlier visit to the screen.
    errorLabel->SetVisible(false);
    BuildList();
}

void LoadSavedGameScreen::BuildList() {
    container->ClearRows();
    rows.clear();
    const std::vector<std::string> titles = GameSavingManager::GetSavedGamesList(app().store());
    for (size_t i = 0; i < titles.size(); ++i) {
        // A copy for the click handlers, which outlive the local list of titles.
        const std::string title = titles[i];
        auto* row = container->AddRow<engine::Button>("saved_game_" + std::to_string(i + 1), title);
        row->label().verbatim = true;  // the player's own title
        row->label().layout = engine::UILayout::Fill(16, 0, 150, 0);
        row->label().alignment = engine::TextAlignment::MiddleLeft;
        row->onClick += [this, title] { LoadGame(title); };
        auto* del = row->Add<engine::Button>("saved_game_delete_" + std::to_string(i + 1), LocalizationManager::Text("delete"));
        del->layout = engine::UILayout::At({1, 0.5f}, {-10, 0}, {130, 44});  // right of the title
        del->onClick += [this, title] { DeleteGame(title); };
        rows.push_back(row);
    }
}

bool LoadSavedGameScreen::LoadGame(const std::string& title) {
    ScreenManager* m = manager();
    if (m) m->ShowLoading(true);
    // Every failure ends here: the loading display goes away, the player sees one general message,
    // and the exact reason goes to the log.
    auto fail = [&](const std::string& why) {
        if (m) m->ShowLoading(false);
        errorLabel->text = LocalizationManager::Text("saved_game_unreadable");
        errorLabel->SetVisible(true);
        app().log().Error("saved game " + title + ": " + why);
        return false;
    };
    const SavedGameFormat::ReadResult read = GameSavingManager::GetSavedGame(app().store(), title);
    if (!read.ok) return fail(read.error);
    const std::optional<MapID> map = ParseMapIDIgnoreCase(read.game.sceneName);
    // The name comes from the saved document, so at most 40 characters of it reach the log.
    if (!map) return fail("no map is named '" + read.game.sceneName.substr(0, 40) + "'");
    MultiplayerController* mc = match_->session();
    if (!mc) return fail("no session");
    // All checks are done by now, so a failed load leaves the pending game, the mode and the
    // selected map as they were.
    SavedGameInfo game = read.game;
    game.gameTitle = title;  // the room's name, whatever the document says
    *GameSavingManager::pendingGame = std::move(game);
    *CurrentGameMode = GameMode::Sandbox;
    mc->selectedMapID = int32_t(*map);
    if (mc->inLobby()) {
        mc->CreateRoom(title, 10, true);
        return true;
    }
    // Not in the lobby yet (straight from the main menu): the room is made once we are.
    waitingForLobby_ = title;
    // Choosing another game while still waiting replaces the first: one handler remains, and the
    // last title wins.
    lobbySubscription_.Clear();
    lobbySubscription_.Add(*MultiplayerController::JoinedToLobby, [this] {
        // Works once, so that joining the lobby again later does not create the room a second
        // time.
        lobbySubscription_.Clear();
        if (MultiplayerController* c = match_->session(); c && !waitingForLobby_.empty())
            c->CreateRoom(waitingForLobby_, 10, true);
        waitingForLobby_.clear();
    });
    mc->ConnectToNetwork();
    return true;
}

void LoadSavedGameScreen::OnDestroy() { lobbySubscription_.Clear(); }

void LoadSavedGameScreen::Update() {
    BaseScreen::Update();
    // A session still closing the last match connects once it has closed.
    if (waitingForLobby_.empty()) return;
    // Runs each frame until the lobby is reached, so ConnectToNetwork must bear repeated calls.
    if (MultiplayerController* mc = match_->session(); mc && !mc->inLobby()) mc->ConnectToNetwork();
}

void LoadSavedGameScreen::DeleteGame(const std::string& title) {
    // The title may be the string held by the clicked button's own handler, so use it before
    // BuildList clears the rows.
    GameSavingManager::RemoveGame(app().store(), title);
    BuildList();
}

}  // namespace game
