// The menu's start-up flags: connect as the game-type buttons do, then quick-match, create
// or join once the lobby is reached.
#include <algorithm>
#include <memory>

#include "engine/core/App.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/economy/DataModel.h"
#include "game/match/MultiplayerController.h"
#include "game/match/PlayerLimits.h"

namespace {

// The quick-match buttons of the main menu.
bool IsQuickMatchMode(GameMode mode) {
    return mode == GameMode::TeamFight || mode == GameMode::BattleRoyalePvP ||
           mode == GameMode::BattleRoyaleTeams || mode == GameMode::CaptureFlag || mode == GameMode::PlantBomb;
}

void RunInLobby(GameClient& client) {
    const ClientOptions& o = client.options();
    auto& errors = client.errors();
    MultiplayerController* mc = MultiplayerController::instance.get();
    if (!mc) return;
    if (!o.quickmatch.empty()) {
        auto mode = ParseGameMode(o.quickmatch);
        if (!mode || !IsQuickMatchMode(*mode)) {
            errors.push_back("--quickmatch " + o.quickmatch +
                             ": not a quick-match game type (TeamFight, BattleRoyalePvP, "
                             "BattleRoyaleTeams, CaptureFlag, PlantBomb)");
            return;
        }
        mc->QuickMatch(*mode);
    } else if (!o.create.empty()) {
        auto mode = ParseGameMode(o.mode.empty() ? "TeamFight" : o.mode);
        if (!mode) {
            errors.push_back("--mode " + o.mode + ": no such game type");
            return;
        }
        *MultiplayerController::gameType = *mode;
        MapID map = MapID::Proto01;
        if (!o.map.empty()) {
            auto parsed = ParseMapID(o.map);
            if (!parsed) {
                errors.push_back("--map " + o.map + ": no such map");
                return;
            }
            map = *parsed;
        } else if (DataModel* dm = DataModel::instance.get()) {
            // As the game-creation screen: the first map of the list that hosts the type.
            for (const Map& m : dm->Maps)
                if (std::find(m.compModes.begin(), m.compModes.end(), *mode) != m.compModes.end()) {
                    map = m.mapID;
                    break;
                }
        }
        mc->selectedMapID = int32_t(map);
        int limit = MaxPlayersCountPerMode(int(*mode));
        int max = o.maxPlayers > 0 ? std::min(o.maxPlayers, limit) : 0;
        mc->CreateRoom(o.create, max, o.password);
    } else if (!o.join.empty()) {
        mc->JoinRandomRoomWithThisName(o.join, o.password);
    }
}

}  // namespace

void InstallMenuPart(GameClient& client) {
    const ClientOptions& o = client.options();
    if (o.quickmatch.empty() && o.create.empty() && o.join.empty()) return;
    auto started = std::make_shared<bool>(false);
    GameClient* c = &client;
    client.AddFrameHook([c, started] {
        if (*started || c->app().time().frameCount == 0) return;
        *started = true;
        MultiplayerController* mc = MultiplayerController::instance.get();
        if (!mc) {
            c->errors().push_back("the menu has no session object");
            return;
        }
        auto done = std::make_shared<bool>(false);
        MultiplayerController::JoinedToLobby->Subscribe([c, done] {
            if (*done) return;
            *done = true;
            RunInLobby(*c);
        });
        mc->ConnectionFailed.Subscribe([c] { c->errors().push_back("could not connect to the room server"); });
        mc->ConnectToNetwork();
    });
}
