// The menu's start-up flags, acted out on the menu screens as a player would: --quickmatch
// taps the game type's quick-match button; --create goes through the room list to the
// game-creation screen and fills it in; --join picks the room's row in the room list (and
// types the password when the row asks for one).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIRoot.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/match/MultiplayerController.h"
#include "game/ui/AvailableRoomRowItem.h"
#include "game/ui/EnterPasswordPanel.h"
#include "game/ui/GameConnectionScreen.h"
#include "game/ui/GameModeSelectionMenu.h"
#include "game/ui/GameTypeSelectScreen.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/MapItemButton.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/SystemBrowser.h"
#include "net/client/NetSession.h"

namespace game {

namespace {

// The acts of one flag, in order; each is tried once a frame until it is done. An act that
// fails for good reports why and ends the flag.
class MenuActs {
public:
    using Act = std::function<bool(std::string& error)>;
    explicit MenuActs(GameClient& client) : client_(client) {}
    void Then(Act act) { acts_.push_back(std::move(act)); }
    void Run() {
        while (next_ < acts_.size()) {
            std::string error;
            const bool done = acts_[next_](error);
            if (!error.empty()) {
                client_.errors().push_back(error);
                next_ = acts_.size();
                return;
            }
            if (!done) return;
            ++next_;
        }
    }

private:
    GameClient& client_;
    std::vector<Act> acts_;
    size_t next_ = 0;
};

ScreenManager* Screens() { return ScreenManager::instance.get(); }

// Clicks a shown, usable button; false while there is none (a screen still opening).
bool Tap(const std::string& id) {
    auto* button = engine::UIRoot::Get().Find<engine::Selectable>(id);
    if (!button || !button->IsInteractable()) return false;
    button->Click();
    return true;
}

GameConnectionScreen* RoomListInLobby() {
    ScreenManager* m = Screens();
    GameConnectionScreen* list = m ? m->gameConnectionScreen : nullptr;
    return list && list->lobbyReached() ? list : nullptr;
}

void QuickMatchActs(MenuActs& acts, GameMode mode) {
    acts.Then([mode](std::string&) { return Tap(MainMenuScreen::QuickMatchButtonId(mode)); });
}

void CreateActs(MenuActs& acts, const ClientOptions& o, GameMode mode, std::optional<MapID> map) {
    acts.Then([](std::string&) { return Tap("servers"); });
    acts.Then([](std::string&) { return RoomListInLobby() && Tap("create_game"); });
    acts.Then([mode](std::string& error) {
        ScreenManager* m = Screens();
        GameTypeSelectScreen* screen = m ? m->gameTypeSelectScreen : nullptr;
        if (!screen || !screen->isActive || !screen->gameModeSelectionMenu->started()) return false;
        screen->gameModeSelectionMenu->Select(mode);
        if (screen->mapItems.empty()) error = "--create: no map of the catalogue hosts " + ToString(mode);
        return true;
    });
    if (map)
        acts.Then([map, mode](std::string& error) {
            if (!Tap("map_" + ToString(*map)))
                error = "--map " + ToString(*map) + ": the game-creation screen offers no such map for " +
                        ToString(mode);
            return true;
        });
    acts.Then([o](std::string&) {
        GameTypeSelectScreen* screen = Screens() ? Screens()->gameTypeSelectScreen : nullptr;
        if (!screen || !screen->isActive) return false;
        // The +/- buttons, as a player would press them; they stop at 1 and at the type's limit.
        const int wanted = o.maxPlayers > 0 ? o.maxPlayers : screen->maxPlayersCount;
        for (int i = 0; i < 256 && screen->playersCount < wanted && screen->playersCount < screen->maxPlayersCount; ++i)
            Tap("players_plus");
        for (int i = 0; i < 256 && screen->playersCount > wanted && screen->playersCount > 1; ++i) Tap("players_minus");
        screen->gameTitleInput->Enter(o.create);
        screen->passwordInput->Enter(o.password);
        return Tap("create_room");
    });
}

void JoinActs(MenuActs& acts, const ClientOptions& o) {
    acts.Then([](std::string&) { return Tap("servers"); });
    acts.Then([o](std::string& error) {
        GameConnectionScreen* list = RoomListInLobby();
        if (!list) return false;
        if (AvailableRoomRowItem* row = list->ShowRowOf(o.join)) {
            if (!row->btn->IsInteractable()) error = "--join " + o.join + ": the room is full";
            else row->btn->Click();
        } else {
            // Not on the list (full, or a type only quick match offers there): ask by name.
            list->JoinRoom(o.join, o.password);
        }
        return true;
    });
    acts.Then([o](std::string& error) {
        GameConnectionScreen* list = Screens() ? Screens()->gameConnectionScreen : nullptr;
        EnterPasswordPanel* window = list ? list->roomPasswordWindow : nullptr;
        if (!window || !window->shown()) return true;  // an open room: the join is on its way
        window->passInput->Enter(o.password);
        Tap("password_join");
        if (o.password.empty()) error = "--join " + o.join + ": the room has a password (--password)";
        return true;
    });
}

void ReportFailures(GameClient& client) {
    GameClient* c = &client;
    MultiplayerController* mc = MultiplayerController::instance.get();
    if (!mc) return;
    mc->ConnectionFailed.Subscribe([c] { c->errors().push_back("could not connect to the room server"); });
    if (!client.options().create.empty())
        mc->NetworkCreateRoomFailed.Subscribe([c] {
            c->errors().push_back("--create " + c->options().create + ": the room could not be created");
        });
    if (!client.options().join.empty())
        client.session().JoinRoomFailed.Subscribe([c](net::ErrorCode code, const std::string& text) {
            c->errors().push_back("--join " + c->options().join + ": " +
                                  (code == net::ErrorCode::WrongPassword ? std::string("incorrect password") : text));
        });
}

}  // namespace

void InstallMenuPart(GameClient& client) {
    // The window opens web links in the system's browser; without one they are only logged.
    SystemBrowser::launchBrowser.in(client.app()) = !client.options().headless;

    const ClientOptions& o = client.options();
    if (o.quickmatch.empty() && o.create.empty() && o.join.empty()) return;
    auto acts = std::make_shared<MenuActs>(client);
    if (!o.quickmatch.empty()) {
        auto mode = ParseGameMode(o.quickmatch);
        bool quick = false;
        for (GameMode m : MainMenuScreen::kQuickMatchModes) quick = quick || (mode && *mode == m);
        if (!quick) {
            client.errors().push_back("--quickmatch " + o.quickmatch +
                                      ": not a quick-match game type (TeamFight, BattleRoyalePvP, "
                                      "BattleRoyaleTeams, CaptureFlag, PlantBomb)");
            return;
        }
        QuickMatchActs(*acts, *mode);
    } else if (!o.create.empty()) {
        auto mode = ParseGameMode(o.mode.empty() ? "TeamFight" : o.mode);
        if (!mode) {
            client.errors().push_back("--mode " + o.mode + ": no such game type");
            return;
        }
        std::optional<MapID> map;
        if (!o.map.empty() && !(map = ParseMapID(o.map))) {
            client.errors().push_back("--map " + o.map + ": no such map");
            return;
        }
        CreateActs(*acts, o, *mode, map);
    } else {
        JoinActs(*acts, o);
    }
    {
        engine::App::Scope scope(client.app());
        ReportFailures(client);
    }
    client.AddFrameHook([acts] { acts->Run(); });
}

}  // namespace game
