/*
 * Shows the lobby's rooms a page at a time and starts joining and creating through the match's
 * MultiplayerController. A lobby event makes SyncWithLobby compare the session's list with
 * `rooms`; the changes go into `rooms`, the search text filters that into `bufRooms`, and
 * RebuildList fills pooled rows with one page of it. Requests put LoadingPanel up, and the join
 * and creation failure events, which come back later, take it down and show a notice. Awake has to
 * run first, since it fetches match_ and builds the widgets the other methods use without a check.
 */
#include "game/ui/GameConnectionScreen.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UIView.h"
#include "game/economy/DataModel.h"
#include "game/economy/StorageController.h"
#include "game/match/MatchContext.h"
#include "game/match/MultiplayerController.h"
#include "game/match/RoomProps.h"
#include "game/ui/AvailableRoomRowItem.h"
#include "game/ui/EnterPasswordPanel.h"
#include "game/ui/FailurePanel.h"
#include "game/ui/GameTypeSelectScreen.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/RoomRowPool.h"
#include "game/ui/ScreenManager.h"
#include "net/client/NetSession.h"

namespace game {

using engine::UILayout;
using MenuWidgets::AddButton;
using MenuWidgets::AddLabel;
using MenuWidgets::Localize;

namespace {
// The list is this times LIST_LENGTH high, so a full page of 17 rows takes 476 and needs no
// scrolling.
constexpr float kRowHeight = 28;

// A child object with a UIView nested in the screen's own, for a component-driven window.
template <class T, class... A>
T* AddChildWindow(engine::GameObject& screen, const char* name, A&&... args) {
    // The view goes on before T, because FailurePanel::Awake looks for a UIView on its object and
    // adds its own when there is none.
    engine::GameObject* child = screen.world().Create(name, &screen);
    child->AddComponent<engine::UIView>(name);
    return child->AddComponent<T>(std::forward<A>(args)...);
}
}  // namespace

// Both are defined here because the header only declares RoomRowPool, and the unique_ptr to it
// needs the full type to delete it.
GameConnectionScreen::GameConnectionScreen() = default;
GameConnectionScreen::~GameConnectionScreen() = default;

void GameConnectionScreen::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    // The widgets come before the subscriptions, whose handlers write to LoadingPanel and
    // networkDebugLog.
    Build();
    if (net::NetSession* s = net::NetSession::Get())
        always_.Add(s->JoinRoomFailed, [this](net::ErrorCode code, const std::string&) { OnJoinFailed(code); });
    if (MultiplayerController* mc = match_->session()) {
        always_.Add(mc->ConnectionFailed, [this] { OnConnectionFailed(); }, &mc->lifeToken());
        always_.Add(mc->NetworkCreateRoomFailed, [this] {
            // always_ keeps listening while the screen is hidden, so without this check a failure
            // met on another screen would raise the notice here.
            if (isActive) OnNewGameCreationFailed();
        }, &mc->lifeToken());
        always_.Add(mc->DebugLine, [this](const std::string& line) { networkDebugLog->text = line; },
                    &mc->lifeToken());
    }
}

void GameConnectionScreen::OnDestroy() {
    always_.Clear();
    whileShown_.Clear();
    instance.Release(this);
}

void GameConnectionScreen::Build() {
    engine::Panel& root = panel();
    MenuWidgets::PaintScreen(root);
    engine::GameObject& owner = gameObject();

    AddTitleAndBack("connection_title", "Connect to game", "connection_screen_title");

    serverSearchInput =
        MenuWidgets::AddField(root, "servers_search", "Search", UILayout::At({0, 0}, {40, 100}, {400, 46}));
    Localize(owner, serverSearchInput->placeholder(), "search");
    serverSearchInput->onValueChanged += [this](const std::string&) { OnSearchServerInputChanged(); };
    auto* clear = AddButton(root, "servers_search_clear", "X", UILayout::At({0, 0}, {450, 100}, {46, 46}));
    clear->label().verbatim = true;
    clear->onClick += [this] { CleanServerInputChanged(); };

    auto* random = AddButton(root, "join_random", "Join random", {{1, 0}, {1, 0}, {1, 0}, {-40, 100}, {220, 46}});
    Localize(owner, random->label(), "join_random");
    random->onClick += [this] { OnJoinRandomBtn(); };
    auto* create = AddButton(root, "create_game", "Create game", {{1, 0}, {1, 0}, {1, 0}, {-270, 100}, {220, 46}});
    Localize(owner, create->label(), "create_game_btn");
    create->onClick += [this] { OnCreateNewGameBtn(); };
    auto* load = AddButton(root, "load_saved_game", "Load game", {{1, 0}, {1, 0}, {1, 0}, {-500, 100}, {220, 46}});
    Localize(owner, load->label(), "load_game_btn");
    load->onClick += [this] { OnLoadSavedGameBtn(); };
    load->SetVisible(false);  // shown once the saved-games screen exists

    // Column captions over the rows, in the rows' own columns.
    auto* header = root.Add<engine::Panel>("rooms_header");
    // Offset 40 and width -80 are those of the rooms list below, so the same fractions fall on the
    // same places in both.
    header->layout = {{0, 0}, {1, 0}, {0, 0}, {40, 150}, {-80, 26}};
    struct Column {
        const char* key;
        const char* text;
        float from, to;
    };
    const Column columns[] = {{"room_title", "room", 0.07f, 0.42f},
                              {"room_players_count", "players", 0.42f, 0.58f},
                              {"mode", "mode", 0.58f, 0.79f},
                              {"map", "map", 0.79f, 1.0f}};
    for (const Column& c : columns) {
        auto* label = AddLabel(*header, std::string("header_") + c.key, c.text,
                               {{c.from, 0}, {c.to, 1}, {0, 0}, {0, 0}, {0, 0}}, 18);
        label->alignment = engine::TextAlignment::MiddleLeft;
        Localize(owner, *label, c.key);
    }

    availableRoomsScrollContent = root.Add<engine::ScrollList>("rooms_list");
    availableRoomsScrollContent->layout = {{0, 0}, {1, 0}, {0, 0}, {40, 180}, {-80, kRowHeight * LIST_LENGTH}};
    availableRoomsScrollContent->rowHeight = kRowHeight;
    rowPool_ = std::make_unique<RoomRowPool>(*availableRoomsScrollContent, 1);

    auto* prev = AddButton(root, "page_prev", "<", UILayout::At({0.5f, 1}, {-130, -8}, {60, 44}));
    prev->onClick += [this] { PagingNextBtn(-1); };
    roomsPageIndexLbl = AddLabel(root, "rooms_page", "1", UILayout::At({0.5f, 1}, {-45, -8}, {60, 44}));
    auto* of = AddLabel(root, "rooms_page_of", "/", UILayout::At({0.5f, 1}, {0, -8}, {30, 44}));
    maxRoomsCountLbl = AddLabel(root, "rooms_pages", "0", UILayout::At({0.5f, 1}, {45, -8}, {60, 44}));
    auto* next = AddButton(root, "page_next", ">", UILayout::At({0.5f, 1}, {130, -8}, {60, 44}));
    next->onClick += [this] { PagingNextBtn(1); };
    for (engine::Label* data : {&prev->label(), roomsPageIndexLbl, of, maxRoomsCountLbl, &next->label()})
        data->verbatim = true;

    networkDebugLog = AddLabel(root, "network_debug_log", "", {{0, 1}, {0, 1}, {0, 1}, {40, -12}, {420, 28}}, 16);
    networkDebugLog->alignment = engine::TextAlignment::LowerLeft;
    networkDebugLog->verbatim = true;  // the service's own words, for developers

    LoadingPanel = root.Add<engine::Panel>("connection_loading");
    LoadingPanel->layout = UILayout::Fill(0, 150, 0, 60);
    LoadingPanel->color = {0.05f, 0.06f, 0.08f, 1};
    LoadingPanel->SetVisible(false);
    Localize(owner, *AddLabel(*LoadingPanel, "connection_loading_text", "Loading...",
                              UILayout::At({0.5f, 0.5f}, {0, -30}, {400, 50}), 32),
             "loading");
    auto* cancel = AddButton(*LoadingPanel, "cancel_connecting", "Cancel", UILayout::At({0.5f, 0.5f}, {0, 50}, {220, 56}));
    Localize(owner, cancel->label(), "cancel");
    cancel->onClick += [this] { OnCancelConnectingBtn(); };

    BuildOlderCreationPanels(root);

    FailedToJoinRoomWindow = AddChildWindow<FailurePanel>(owner, "FailedToJoinRoomWindow", "join_failed",
                                                          "Failed to join the room", "failed_to_join");
    NewGameCreationFailedPanel = AddChildWindow<FailurePanel>(owner, "NewGameCreationFailedPanel", "create_failed",
                                                              "Failed to create the game", "failed_to_create");
    roomPasswordWindow = AddChildWindow<EnterPasswordPanel>(owner, "RoomPasswordWindow");
    roomPasswordWindow->gameConnectionScreen = this;
    roomPasswordWindow->gameObject().SetActive(false);
}

// Both windows stand in the same place and their create and back buttons call the same handlers,
// so CreateNewGame has to tell from CurrentGameMode which title field to read. The team buttons
// belong to the team fight window alone.
void GameConnectionScreen::BuildOlderCreationPanels(engine::Panel& root) {
    const UILayout window = UILayout::At({0.5f, 0.5f}, {0, 0}, {560, 320});
    NewDeathmatchGamePanel = MenuWidgets::AddWindow(root, "new_dm_game", window);
    NewTeamFightGamePanel = MenuWidgets::AddWindow(root, "new_tf_game", window);
    newDeathMatchGameNameInput = MenuWidgets::AddField(*NewDeathmatchGamePanel, "new_dm_name", "Enter title",
                                                       UILayout::At({0.5f, 0}, {0, 60}, {440, 56}));
    newTFGameNameInput = MenuWidgets::AddField(*NewTeamFightGamePanel, "new_tf_name", "Enter title",
                                               UILayout::At({0.5f, 0}, {0, 60}, {440, 56}));
    Localize(gameObject(), newDeathMatchGameNameInput->placeholder(), "enter_game_title");
    Localize(gameObject(), newTFGameNameInput->placeholder(), "enter_game_title");
    for (engine::Panel* p : {NewDeathmatchGamePanel, NewTeamFightGamePanel}) {
        auto* create = AddButton(*p, "new_game_create", "Create game", {{0.27f, 1}, {0.27f, 1}, {0.5f, 1}, {0, -30}, {220, 60}});
        Localize(gameObject(), create->label(), "create_new_game_btn");
        create->onClick += [this] { CreateNewGame(); };
        auto* back = AddButton(*p, "new_game_cancel", "Back", {{0.73f, 1}, {0.73f, 1}, {0.5f, 1}, {0, -30}, {220, 60}});
        Localize(gameObject(), back->label(), "back");
        back->onClick += [this] { CancelNewGameCreation(); };
    }
    auto* teamA = AddButton(*NewTeamFightGamePanel, "new_game_team_a", "Team A", {{0.27f, 0}, {0.27f, 0}, {0.5f, 0}, {0, 140}, {220, 50}});
    Localize(gameObject(), teamA->label(), "team_a");
    teamA->onClick += [this] { SetNewGamePlayerTeamID_A(); };
    auto* teamB = AddButton(*NewTeamFightGamePanel, "new_game_team_b", "Team B", {{0.73f, 0}, {0.73f, 0}, {0.5f, 0}, {0, 140}, {220, 50}});
    Localize(gameObject(), teamB->label(), "team_b");
    teamB->onClick += [this] { SetNewGamePlayerTeamID_B(); };
}

void GameConnectionScreen::OnEnable() {
    // The lobby's callbacks reach the list only while it is on show.
    net::NetSession* s = net::NetSession::Get();
    if (!s) return;
    whileShown_.Add(s->RoomListChanged, [this] { SyncWithLobby(); });
    whileShown_.Add(s->JoinedLobby, [this] {
        if (isActive) LoadingPanel->SetVisible(false);
    });
}

void GameConnectionScreen::OnDisable() { whileShown_.Clear(); }

// LoadingPanel goes up before ConnectToNetwork: should JoinedLobby be raised within that call, its
// handler can still take the panel down, where the other order would leave it up. OnHide does not
// clear `rooms`, so the last RebuildList shows the rooms known from before until the lobby reports
// again.
void GameConnectionScreen::OnShow() {
    BaseScreen::OnShow();
    LoadingPanel->SetVisible(true);
    if (MultiplayerController* mc = match_->session()) mc->ConnectToNetwork();
    MoveMenuCamera(CameraPosForThisScreen);
    serverSearchInput->SetText("");
    if (ScreenManager* m = manager())
        if (auto* load = panel().Find("load_saved_game")) load->SetVisible(m->loadSavedGameScreen != nullptr);
    RebuildList();
}

// Hiding does not disconnect, so the way to the game-type screen keeps the connection; the back
// and cancel buttons are what end it. The password window is closed here because it belongs to a
// room picked on this list.
void GameConnectionScreen::OnHide() {
    BaseScreen::OnHide();
    LoadingPanel->SetVisible(false);
    roomPasswordWindow->CloseWindow();
}

void GameConnectionScreen::OnBackButtonClick() {
    BaseScreen::OnBackButtonClick();
    LoadingPanel->SetVisible(false);
    if (MultiplayerController* mc = match_->session()) mc->DisconnectFromNetwork();
}

void GameConnectionScreen::SyncWithLobby() {
    net::NetSession* s = net::NetSession::Get();
    if (!s) return;
    // The session keeps the lobby's whole list; the list here takes it as the changes it is.
    OnRoomListUpdate(RoomListRules::ChangesSince(rooms, s->client().lobbyRooms()));
}

void GameConnectionScreen::OnRoomListUpdate(const std::vector<net::RoomInfo>& changed) {
    // Nothing is lost by dropping changes while hidden: `rooms` stays as it was, so the next
    // SyncWithLobby still finds whatever differs from the session's list.
    if (!isActive) return;
    RoomListRules::ApplyChanges(rooms, changed);
    RebuildList();
}

// Gives all rows back and fills the current page anew, so row pointers taken before this call no
// longer stand for the same rooms. A page starts at pageIndex * LIST_LENGTH: with 40 matching
// rooms and pageIndex 2 that is 34, and the loop ends after six rows, at position 39, because
// bufRooms runs out before 51.
void GameConnectionScreen::RebuildList() {
    rowPool_->ReturnAll();
    availableRoomsRowItems.clear();
    const bool development = StorageController::IsDevelopmentBuild();
    bufRooms = RoomListRules::Filter(rooms, serverSearchInput->text(), development);
    const int count = pageCount();
    // A search or a departed room can leave fewer pages than before; index 2 with a count of 2
    // gives 3 > 2 and falls back to the first page.
    if (pageIndex + 1 > count) pageIndex = 0;
    const DataModel* dm = DataModel::instance.get();
    const size_t first = size_t(pageIndex) * LIST_LENGTH;
    for (size_t i = first; i < bufRooms.size() && i < first + LIST_LENGTH; ++i) {
        const net::RoomInfo& room = bufRooms[i];
        AvailableRoomRowItem* row = rowPool_->Take();
        const auto kind = RoomListRules::KindOf(room);
        row->Fill(room, development, dm && kind ? dm->GetMap(kind->map).icon : std::string());
        // The room is captured by value, as the next rebuild replaces bufRooms and a reference
        // into it would dangle.
        row->btn->onClick += [this, room] { OnAvailableRoomRowClick(room); };
        row->btn->interactable = !RoomListRules::IsFull(room);
        availableRoomsRowItems.push_back(row);
    }
    roomsPageIndexLbl->text = std::to_string(pageIndex + 1);
    maxRoomsCountLbl->text = std::to_string(count);
}

void GameConnectionScreen::OnAvailableRoomRowClick(const net::RoomInfo& room) {
    // The row's button is already off for a full room; this check serves callers that come without
    // the button.
    if (RoomListRules::IsFull(room)) return;
    // The mode is taken over before the password is asked for, so it is in place whichever way the
    // join goes on. A room whose kind cannot be read leaves it unchanged.
    if (const auto kind = RoomListRules::KindOf(room)) *CurrentGameMode = kind->mode;
    if (room.hasPassword) {
        roomPasswordWindow->Show(room);
        return;
    }
    JoinRoom(room.name, "");
}

void GameConnectionScreen::JoinRoom(const std::string& roomName, const std::string& typedPassword) {
    MultiplayerController* mc = match_->session();
    // Returning before LoadingPanel is shown matters: with no controller no answer would come to
    // take it down.
    if (!mc) return;
    LoadingPanel->SetVisible(true);
    app().log().Debug("Joining room " + roomName);
    mc->JoinRandomRoomWithThisName(roomName, typedPassword);
}

// Searches bufRooms, so a room that the search text filters out gives null even if it is in the
// lobby. The page is the position divided by LIST_LENGTH, so position 20 lies on page index 20 /
// 17 = 1. RebuildList refills bufRooms and makes `it` invalid, which is why the row is then found
// by name.
AvailableRoomRowItem* GameConnectionScreen::ShowRowOf(const std::string& roomName) {
    auto it = std::find_if(bufRooms.begin(), bufRooms.end(),
                           [&](const net::RoomInfo& r) { return r.name == roomName; });
    if (it == bufRooms.end()) return nullptr;
    const int page = int(it - bufRooms.begin()) / LIST_LENGTH;
    if (page != pageIndex) {
        pageIndex = page;
        RebuildList();
    }
    for (AvailableRoomRowItem* row : availableRoomsRowItems)
        if (row->shownRoom() == roomName) return row;
    return nullptr;
}

bool GameConnectionScreen::lobbyReached() const {
    MultiplayerController* mc = match_->session();
    return isActive && mc && mc->inLobby();
}

// Only the lower end is held here; RebuildList handles the upper one by going back to the first
// page. On the last of three pages, 2 + 1 gives 3, which becomes 0, while "<" on the first page
// stays at 0.
void GameConnectionScreen::PagingNextBtn(int sign) {
    pageIndex = std::max(0, pageIndex + sign);
    RebuildList();
}

void GameConnectionScreen::OnSearchServerInputChanged() { RebuildList(); }

void GameConnectionScreen::CleanServerInputChanged() { serverSearchInput->SetText(""); }

void GameConnectionScreen::OnJoinRandomBtn() {
    MultiplayerController* mc = match_->session();
    if (!mc) return;
    LoadingPanel->SetVisible(true);
    mc->JoinRandomRoom();
}

// Gives up the connection as a whole, not just the pending join, and so leaves for the main menu
// instead of the list.
void GameConnectionScreen::OnCancelConnectingBtn() {
    if (MultiplayerController* mc = match_->session()) mc->DisconnectFromNetwork();
    LoadingPanel->SetVisible(false);
    if (ScreenManager* m = manager()) {
        m->ShowLoading(false);
        m->ShowScreen(m->mainMenuScreen);
    }
}

void GameConnectionScreen::OnCreateNewGameBtn() {
    if (ScreenManager* m = manager()) m->ShowScreen(m->gameTypeSelectScreen);
}

void GameConnectionScreen::OnLoadSavedGameBtn() {
    if (ScreenManager* m = manager()) m->ShowScreen(m->loadSavedGameScreen);
}

void GameConnectionScreen::CreateNewGame() {
    MultiplayerController* mc = match_->session();
    if (!mc) return;
    const GameMode mode = *CurrentGameMode;
    // The name is set on the controller before the create call, which is not given one. Other
    // modes have no title field here, so newGameRoomName keeps the value it had.
    if (mode == GameMode::PvP)
        mc->newGameRoomName = newDeathMatchGameNameInput->text();
    else if (mode == GameMode::TeamFight || mode == GameMode::CaptureFlag)
        mc->newGameRoomName = newTFGameNameInput->text();
    mc->CreateRoomWithSelectedParams(0);
    // This only hides the two windows; the request just sent goes on.
    CancelNewGameCreation();
    LoadingPanel->SetVisible(true);
}

void GameConnectionScreen::CancelNewGameCreation() {
    NewDeathmatchGamePanel->SetVisible(false);
    NewTeamFightGamePanel->SetVisible(false);
}

void GameConnectionScreen::SetNewGamePlayerTeamID_A() {
    if (MultiplayerController* mc = match_->session()) mc->playerSelectedTeamID = TeamID::TeamA;
}

void GameConnectionScreen::SetNewGamePlayerTeamID_B() {
    if (MultiplayerController* mc = match_->session()) mc->playerSelectedTeamID = TeamID::TeamB;
}

void GameConnectionScreen::OnNewGameCreationFailed() {
    LoadingPanel->SetVisible(false);
    NewGameCreationFailedPanel->ShowFor(FailurePanel::kShowSeconds);
}

// Only a refused password that the password window is waiting on keeps that window open for
// another try. Any other failure, including WrongPassword while the window is not waiting, closes
// it and shows the notice.
void GameConnectionScreen::OnJoinFailed(net::ErrorCode code) {
    if (!isActive) return;
    LoadingPanel->SetVisible(false);
    if (code == net::ErrorCode::WrongPassword && roomPasswordWindow->waitingForAnswer()) {
        roomPasswordWindow->OnPasswordRefused();
        return;
    }
    roomPasswordWindow->CloseWindow();
    if (ScreenManager* m = manager()) m->ShowLoading(false);
    FailedToJoinRoomWindow->ShowFor(FailurePanel::kShowSeconds);
}

void GameConnectionScreen::OnConnectionFailed() {
    // The subscription outlives each showing, so this check keeps a lost connection from pulling
    // the player off another screen to the main menu.
    if (!isActive) return;
    if (ScreenManager* m = manager()) {
        m->ShowLoading(false);
        m->ShowScreen(m->mainMenuScreen);
    }
}

}  // namespace game
