#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/EventSubscriptions.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameMode.h"
#include "game/match/MapID.h"
#include "game/match/TeamID.h"
#include "net/client/DisconnectInfo.h"
#include "net/protocol/Messages.h"

namespace net {
class NetSession;
}

namespace game {

class MatchContext;

// The client's one session object for the multiplayer service. It lives for the whole run
// (survives scene loads), holds the choice of game type, map, team, room name and password,
// connects, creates and joins rooms, loads the map of a joined room, guards the room's size
// and turns the service's callbacks into the events the screens and the match subscribe to.
class MultiplayerController : public engine::Component {
public:
    static inline engine::OneOfAKind<MultiplayerController> instance;
    // The game type of the current or next room is CurrentGameMode (GameConfigData.h).

    static inline engine::AppLocal<engine::Event<>> MasterClientSwitched;
    static inline engine::AppLocal<engine::Event<>> NetworkConnected;  // declared; nothing raises it
    static inline engine::AppLocal<engine::Event<>> JoinedToLobby;
    static inline engine::AppLocal<engine::Event<const net::PlayerInfo&>> PlayerEnteredRoom;
    static inline engine::AppLocal<engine::Event<const net::PlayerInfo&>> PlayerLeftRoom;
    static inline engine::AppLocal<engine::Event<const net::DisconnectInfo&>> Disconnected;

    engine::Event<> ConnectionFailed;
    engine::Event<> NetworkJoinRoomFailed;
    engine::Event<> NetworkCreateRoomFailed;
    // The progress texts of the connection screen's debug line ("JoinedLobby", …).
    engine::Event<const std::string&> DebugLine;

    int32_t networkGameVersion = 1;
    int32_t selectedMapID = int32_t(MapID::Proto01);
    std::string newGameRoomName;
    std::string password;
    TeamID playerSelectedTeamID = TeamID::None;

    // Picks a random map that supports a game type; the catalogue wires itself in here.
    static inline engine::AppLocal<std::function<MapID(GameMode)>> mapForMode;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ConnectToNetwork();
    void DisconnectFromNetwork();
    void JoinRandomTeamFight() { QuickMatch(GameMode::TeamFight); }
    void JoinRandomBattleRoyalePvP() { QuickMatch(GameMode::BattleRoyalePvP); }
    void JoinRandomBattleRoyaleTeams() { QuickMatch(GameMode::BattleRoyaleTeams); }
    void JoinCaptureFlag() { QuickMatch(GameMode::CaptureFlag); }
    void JoinPlantBomb() { QuickMatch(GameMode::PlantBomb); }
    void QuickMatch(GameMode mode);
    // The room list's join: any open room; the game type is then taken from the room's "md".
    void JoinRandomRoom();
    // The typed password travels with the request; the server decides.
    void JoinRandomRoomWithThisName(const std::string& roomName, const std::string& typedPassword = "");
    void CreateRoom(const std::string& roomName, int maxPlayers, const std::string& roomPassword);
    void CreateRoom(const std::string& roomName, int maxPlayers, bool isSavedGame);
    void CreateRoomWithSelectedParams(int maxPlayersCount);
    // The create-room request for these choices as it goes to the server (0 players: the
    // game type's size).
    static net::CreateRoom CreateRoomRequest(const std::string& name, GameMode mode, int32_t map,
                                             const std::string& password, int maxPlayersCount);
    void JoinToTeam(TeamID teamID);
    void LoadLocation(MapID mapID);

    static int MaxPlayersCountPerMode(int mode);
    static int MaxPlayersCountOfCurrentMode();

    bool connected() const;
    bool inLobby() const;
    bool inRoom() const;

private:
    void Log(const std::string& line);
    void Subscribe(net::NetSession& session);
    void OnJoinedRoom();
    void OnJoinRandomFailed();
    void OnPlayerCountChanged();
    void OnRoomSettingsChanged();
    void OnDisconnected(const net::DisconnectInfo& info);
    net::NetSession* session() const;

    bool randomJoinAdoptsMode_ = false;  // a plain random join takes "md" from the room
    uint8_t lastMaxPlayers_ = 0;
    engine::EventSubscriptions sessionEvents_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
