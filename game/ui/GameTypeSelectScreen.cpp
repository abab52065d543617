/*
 * Builds the form for a new room and keeps its parts in step. A choice in the mode menu arrives in
 * GameModeSelected, which stores it in CurrentGameMode, rebuilds the map list from it and lowers
 * the player count if needed. Choosing a map writes its id straight into the session's controller,
 * while counts, title and password stay in the screen until CreateGameBtnClick hands them over.
 * Awake must come before OnShow, since it creates the widgets and the match context that the later
 * steps use.
 */
#include "game/ui/GameTypeSelectScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UIView.h"
#include "game/economy/DataModel.h"
#include "game/enemies/BotRoster.h"
#include "game/match/MatchContext.h"
#include "game/match/MultiplayerController.h"
#include "game/match/PlayerLimits.h"
#include "game/ui/GameModeSelectionMenu.h"
#include "game/ui/MapItemButton.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenManager.h"

namespace game {

using engine::UILayout;
using MenuWidgets::AddButton;
using MenuWidgets::AddLabel;
using MenuWidgets::Localize;

namespace {
// Both OnShow and GameModeSelected take the upper bound of the player count from here.
uint8_t LimitOf(GameMode mode) { return MaxPlayersCountPerMode(int(mode)); }
}  // namespace

void GameTypeSelectScreen::Awake() {
    match_ = &MatchContext::Of(app());
    Build();
    // CreateGameBtnClick raises the loading cover; this handler takes it down when the room could
    // not be made, so the player gets the form back. With no session at this point nothing is
    // subscribed.
    if (MultiplayerController* mc = match_->session())
        always_.Add(mc->NetworkCreateRoomFailed, [] {
            if (ScreenManager* m = manager()) m->ShowLoading(false);
        }, &mc->lifeToken());
}

void GameTypeSelectScreen::OnDestroy() { always_.Clear(); }

void GameTypeSelectScreen::Build() {
    engine::Panel& root = panel();
    MenuWidgets::PaintScreen(root);
    engine::GameObject& owner = gameObject();

    AddTitleAndBack("new_game_title", "New game", "new_game_screen_title");

    Localize(owner, *AddLabel(root, "select_game_mode", "Select game mode", UILayout::At({0, 0}, {40, 110}, {400, 34})),
             "select_game_mode_lbl");
    Localize(owner, *AddLabel(root, "select_map", "Select map", UILayout::At({0, 0}, {40, 224}, {400, 34})),
             "select_map_lbl");
    mapsContainer = root.Add<engine::ScrollList>("maps_list");
    // Two columns of map pictures with their names; the list scrolls (wheel, drag, bar).
    mapsContainer->layout = UILayout::At({0, 0}, {40, 262}, {580, 420});
    mapsContainer->rowHeight = 136;
    mapsContainer->spacing = 8;
    mapsContainer->columns = 2;

    const float x = 660;
    Localize(owner, *AddLabel(root, "players_title", "Players count", UILayout::At({0, 0}, {x, 224}, {400, 34})),
             "map_players");
    auto* minus = AddButton(root, "players_minus", "-", UILayout::At({0, 0}, {x, 266}, {60, 56}));
    minus->onClick += [this] { MinusUpPlayersCount(); };
    playersCountLabel = AddLabel(root, "players_count", "0", UILayout::At({0, 0}, {x + 70, 266}, {80, 56}), 32);
    auto* plus = AddButton(root, "players_plus", "+", UILayout::At({0, 0}, {x + 160, 266}, {60, 56}));
    plus->onClick += [this] { PlusUpPlayersCount(); };
    for (engine::Label* data : {&minus->label(), playersCountLabel, &plus->label()}) data->verbatim = true;

    // Computer players for the new room (a number and two signs, the same in every language).
    auto* botsMinus = AddButton(root, "bots_minus", "-", UILayout::At({0, 0}, {x + 260, 266}, {60, 56}));
    botsMinus->onClick += [this] { ChangeBotsCount(-1); };
    botsCountLabel = AddLabel(root, "bots_count", "0", UILayout::At({0, 0}, {x + 330, 266}, {80, 56}), 32);
    auto* botsPlus = AddButton(root, "bots_plus", "+", UILayout::At({0, 0}, {x + 420, 266}, {60, 56}));
    botsPlus->onClick += [this] { ChangeBotsCount(1); };
    for (engine::Label* data : {&botsMinus->label(), botsCountLabel, &botsPlus->label()}) data->verbatim = true;

    gameTitleInput =
        MenuWidgets::AddField(root, "game_title", "Enter title", UILayout::At({0, 0}, {x, 350}, {520, 56}));
    Localize(owner, gameTitleInput->placeholder(), "enter_game_title");
    passwordInput = MenuWidgets::AddField(root, "game_password", "Password", UILayout::At({0, 0}, {x, 420}, {520, 56}));
    Localize(owner, passwordInput->placeholder(), "password");

    auto* create = AddButton(root, "create_room", "Create game", {{1, 1}, {1, 1}, {1, 1}, {-40, -30}, {300, 70}});
    Localize(owner, create->label(), "create_new_game_btn");
    create->onClick += [this] { CreateGameBtnClick(); };

    // The chooser has an object of its own: it starts (and picks team fight) when first shown.
    engine::GameObject* chooser = owner.world().Create("GameModeSelectionMenu", &owner);
    // The view is added first because the menu looks for one in its own Awake and creates one only
    // if it finds none.
    chooser->AddComponent<engine::UIView>("GameModeSelectionMenu");
    gameModeSelectionMenu = chooser->AddComponent<GameModeSelectionMenu>();
}

void GameTypeSelectScreen::OnShow() {
    BaseScreen::OnShow();
    // Assigned rather than added, so showing the screen again replaces the handler instead of
    // stacking a second one.
    gameModeSelectionMenu->OnGameModeSelected = [this](GameMode mode) { GameModeSelected(mode); };
    BuildMapList();
    // Each showing starts from the full limit of the current type, unlike a change of type, which
    // only ever lowers the count.
    maxPlayersCount = playersCount = LimitOf(*CurrentGameMode);
    ShowPlayersCount();
}

void GameTypeSelectScreen::GameModeSelected(GameMode mode) {
    *CurrentGameMode = mode;
    // CurrentGameMode has to be set before this call, because the list is filtered by it and not
    // by an argument.
    BuildMapList();
    // A count chosen for a bigger type would make a room this type cannot hold.
    maxPlayersCount = LimitOf(mode);
    // With 8 players chosen, a type limited to 6 brings the count to 6; going on to a type limited
    // to 10 leaves it at 6, and the player has to raise it by hand.
    playersCount = std::min(playersCount, maxPlayersCount);
    ShowPlayersCount();
}

// Replaces all map buttons with those whose map supports the current type, in catalogue order, and
// selects the first. Without a data model the list just stays empty.
void GameTypeSelectScreen::BuildMapList() {
    for (MapItemButton* item : mapItems) {
        // The handler holds a raw pointer to its own item, so it is dropped before the item goes;
        // mapItems is cleared right after so that no removed button stays reachable.
        item->onClick.Clear();
        item->Remove();
    }
    mapItems.clear();
    const DataModel* dm = DataModel::instance.get();
    if (!dm) return;
    const GameMode mode = *CurrentGameMode;
    for (const Map& map : dm->Maps) {
        if (!map.Supports(mode)) continue;
        auto* item = mapsContainer->AddRow<MapItemButton>(map);
        item->scale = {1, 1};
        item->onClick += [this, item] { SelectMap(item); };
        mapItems.push_back(item);
    }
    // front() on an empty vector is undefined, so this case has to leave before the selection
    // below.
    if (mapItems.empty()) {
        app().log().Warning("No map of the catalogue hosts " + ToString(mode));
        return;
    }
    // Selecting at once gives the session a map that fits the new type even if the player never
    // touches the list.
    SelectMap(mapItems.front());
}

// Marks exactly the given item and clears the others, which is what lets selectedMapItem stop at
// its first hit. Without a session only the marking changes.
void GameTypeSelectScreen::SelectMap(MapItemButton* item) {
    for (MapItemButton* other : mapItems) other->SetSelected(other == item);
    if (MultiplayerController* mc = match_->session()) mc->selectedMapID = int32_t(item->mapID);
}

MapItemButton* GameTypeSelectScreen::selectedMapItem() const {
    for (MapItemButton* item : mapItems)
        if (item->selected()) return item;
    return nullptr;
}

void GameTypeSelectScreen::PlusUpPlayersCount() {
    // At the limit the count stays put: with a limit of 10, 9 becomes 10 and 10 remains 10.
    playersCount = std::min<uint8_t>(playersCount + 1, maxPlayersCount);
    ShowPlayersCount();
}

void GameTypeSelectScreen::MinusUpPlayersCount() {
    // Computed as int because an unsigned byte cannot hold a step below zero; 1 - 1 gives 0, which
    // is raised back to 1, so a room has at least one player.
    playersCount = uint8_t(std::max(int(playersCount) - 1, 1));
    ShowPlayersCount();
}

void GameTypeSelectScreen::ShowPlayersCount() { playersCountLabel->text = std::to_string(playersCount); }

void GameTypeSelectScreen::ChangeBotsCount(int by) {
    // The sum is clamped as an int before it is narrowed: 0 with a step of -1 gives -1 and is
    // stored as 0, not 255.
    botsCount = uint8_t(std::clamp(int(botsCount) + by, 0, BotRoster::kMaxBots));
    botsCountLabel->text = std::to_string(botsCount);
}

void GameTypeSelectScreen::CreateGameBtnClick() {
    ScreenManager* m = manager();
    MultiplayerController* mc = match_->session();
    // Checked before the loading cover goes up, since without a session no failure event would
    // come to take it down.
    if (!mc) {
        app().log().Warning("Create game: there is no session object");
        return;
    }
    if (m) m->ShowLoading(true);
    std::string name = gameTitleInput->text();
    // A room needs some name, so an empty title becomes something like "Game4821".
    if (name.empty()) name = "Game" + std::to_string(app().random().Range(1, 9999));
    // The room keeps them once this client is its master (and passes them on with it).
    if (botsCount > 0) *BotRoster::requested = int(botsCount);
    // The map is not passed here: SelectMap has already put its id into the controller.
    mc->CreateRoom(name, playersCount, passwordInput->text());
}

}  // namespace game
