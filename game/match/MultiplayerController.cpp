/*
 * Turns the network session's callbacks into game events and turns menu choices into connect, join
 * and create requests. Awake subscribes to the session; Connected asks for the lobby, and a
 * successful join or creation ends in OnJoinedRoom, which reads the room's properties and loads
 * its map. Mode, map, room name and password are kept between calls, so the setters must run
 * before CreateRoomWithSelectedParams uses them. A quick match that finds no room falls through to
 * creating one with the same mode. While in a room, head count and size changes adjust its visible
 * and open settings.
 */
#include "game/match/MultiplayerController.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/match/PlayerLimits.h"
#include "game/match/RoomProps.h"
#include "game/util/GameMessageLogger.h"
#include "net/client/NetSession.h"

namespace game {

net::NetSession* MultiplayerController::session() const { return net::NetSession::Get(); }

// match_ is set before the claim because JoinToTeam and OnDisconnected dereference it unchecked.
// An object whose claim is refused never subscribes, so a session callback is not handled twice.
void MultiplayerController::Awake() {
    match_ = &MatchContext::Of(app());
    if (!instance.Claim(this)) return;
    // A phone keeps the connection for 50 s in the background; a desktop window never
    // suspends the game, so there is nothing to set here.
    if (net::NetSession* s = session()) Subscribe(*s);
}

void MultiplayerController::Start() { playerSelectedTeamID = TeamID::None; }

// The subscribed lambdas capture `this`, so they are dropped before the object goes away.
void MultiplayerController::OnDestroy() {
    sessionEvents_.Clear();
    instance.Release(this);
}

void MultiplayerController::Subscribe(net::NetSession& s) {
    sessionEvents_.Add(s.Connected, [this] {
        // The session is looked up again when the event fires, instead of keeping the reference
        // passed to Subscribe.
        if (net::NetSession* ns = session()) ns->client().JoinLobby();
    });
    sessionEvents_.Add(s.JoinedLobby, [this] {
        Log("JoinedLobby");
        JoinedToLobby->Invoke();
    });
    sessionEvents_.Add(s.JoinedRoom, [this] { OnJoinedRoom(); });
    sessionEvents_.Add(s.JoinRandomFailed, [this](net::ErrorCode, const std::string&) {
        OnJoinRandomFailed();
    });
    sessionEvents_.Add(s.JoinRoomFailed, [this](net::ErrorCode, const std::string& text) {
        Log("OnJoinRoomFailed " + text);
        NetworkJoinRoomFailed.Invoke();
    });
    sessionEvents_.Add(s.CreateRoomFailed, [this](net::ErrorCode, const std::string& text) {
        Log("OnCreateRoomFailed " + text);
        NetworkCreateRoomFailed.Invoke();
    });
    sessionEvents_.Add(s.PlayerEntered, [this](const net::PlayerInfo& p) {
        // Listeners hear of the player first; the lobby visibility is worked out afterwards.
        // PlayerLeft keeps the same order.
        PlayerEnteredRoom->Invoke(p);
        OnPlayerCountChanged();
    });
    sessionEvents_.Add(s.PlayerLeft, [this](const net::PlayerInfo& p) {
        PlayerLeftRoom->Invoke(p);
        OnPlayerCountChanged();
    });
    sessionEvents_.Add(s.RoomSettingsChanged, [this](int32_t) { OnRoomSettingsChanged(); });
    sessionEvents_.Add(s.MasterSwitched, [](int32_t) { MasterClientSwitched->Invoke(); });
    sessionEvents_.Add(s.Disconnected, [this](const net::DisconnectInfo& info) { OnDisconnected(info); });
}

// Writes each line twice: to the app's debug log and to the listeners of DebugLine.
void MultiplayerController::Log(const std::string& line) {
    app().log().Debug(line);
    DebugLine.Invoke(line);
}

bool MultiplayerController::connected() const {
    net::NetSession* s = session();
    return s && s->client().connected();
}
bool MultiplayerController::inLobby() const {
    net::NetSession* s = session();
    return s && s->client().inLobby();
}
bool MultiplayerController::inRoom() const {
    net::NetSession* s = session();
    return s && s->inRoom();
}

// Has three outcomes: a connected client only re-enters the lobby, an attempt in progress is left
// alone, and a disconnected client starts a new connection. A missing session and a refused
// Connect both raise ConnectionFailed before this returns.
void MultiplayerController::ConnectToNetwork() {
    net::NetSession* s = session();
    if (!s) {
        ConnectionFailed.Invoke();
        return;
    }
    if (s->client().connected()) {
        // Already on the server (or in the lobby): ask for the lobby again, no new connection.
        s->client().JoinLobby();
        return;
    }
    if (s->client().state() != net::ClientSession::State::Disconnected) return;  // under way
    Log("Connecting... " + std::to_string(networkGameVersion));
    if (!s->Connect()) ConnectionFailed.Invoke();
}

void MultiplayerController::DisconnectFromNetwork() {
    if (net::NetSession* s = session()) s->Disconnect();
}

// The mode is stored before the request goes out because OnJoinRandomFailed creates a room from
// CurrentGameMode when nothing matches.
void MultiplayerController::QuickMatch(GameMode mode) {
    *CurrentGameMode = mode;
    // The filter below already fixes the mode, so OnJoinedRoom need not copy it from the room.
    randomJoinAdoptsMode_ = false;
    net::NetSession* s = session();
    if (!s) return;
    // Only rooms of this type made at the type's own size; the server never offers a room
    // with a password to a random join.
    net::Table expected{{RoomProps::kGameMode, net::Value(uint8_t(mode))}};
    // The size is part of the filter: mode value 1 asks for rooms made for 12 players, so one
    // created with a custom size of 8 is not matched.
    s->client().JoinRandomRoom(expected, uint8_t(MaxPlayersCountPerMode(int(mode))));
}

// Sends no filter, so the room may be of another mode than CurrentGameMode; the flag makes
// OnJoinedRoom take over the room's own.
void MultiplayerController::JoinRandomRoom() {
    randomJoinAdoptsMode_ = true;
    if (net::NetSession* s = session()) s->client().JoinRandomRoom();
}

void MultiplayerController::JoinRandomRoomWithThisName(const std::string& roomName, const std::string& typedPassword) {
    randomJoinAdoptsMode_ = true;  // a listed room tells its own game type
    if (net::NetSession* s = session()) s->client().JoinRoom(roomName, typedPassword);
}

// Nothing fitted, so this client opens a room itself, using the current mode and a map from
// mapForMode, or Proto01 when no chooser is set. The empty password keeps the room open to other
// random joins, and the count 0 stands for the mode's own size.
void MultiplayerController::OnJoinRandomFailed() {
    Log("OnJoinRandomFailed");
    randomJoinAdoptsMode_ = false;
    auto& choose = mapForMode.get();
    selectedMapID = int32_t(choose ? choose(*CurrentGameMode) : MapID::Proto01);
    password.clear();
    CreateRoomWithSelectedParams(0);
}

void MultiplayerController::CreateRoom(const std::string& roomName, int maxPlayers, const std::string& roomPassword) {
    newGameRoomName = roomName;
    password = roomPassword;
    CreateRoomWithSelectedParams(maxPlayers);
}

void MultiplayerController::CreateRoom(const std::string& roomName, int maxPlayers, bool /*isSavedGame*/) {
    newGameRoomName = roomName;
    password.clear();  // a reopened saved map is open to anyone who finds it
    CreateRoomWithSelectedParams(maxPlayers);
}

// Sends the stored choices as one request. Name and password are used up by the call, while mode
// and map stay for the next one.
void MultiplayerController::CreateRoomWithSelectedParams(int maxPlayersCount) {
    Log("CreateRoomWithSelectedParams");
    net::NetSession* s = session();
    if (!s) {
        NetworkCreateRoomFailed.Invoke();
        return;
    }
    // The room about to be created carries our own mode, so a flag left over from an earlier join
    // must not survive.
    randomJoinAdoptsMode_ = false;
    if (newGameRoomName.empty()) newGameRoomName = std::to_string(app().random().Range(0, 999999));
    s->client().CreateRoom(CreateRoomRequest(newGameRoomName, *CurrentGameMode, selectedMapID, password, maxPlayersCount));
    // Cleared so that the next room gets a fresh name and does not inherit this one's password.
    newGameRoomName.clear();
    password.clear();
}

// Builds the request from its arguments alone and reads no controller state. Mode and map are each
// stored as one byte, the type OnJoinedRoom reads back.
net::CreateRoom MultiplayerController::CreateRoomRequest(const std::string& name, GameMode mode, int32_t map,
                                                         const std::string& password, int maxPlayersCount) {
    net::CreateRoom request;
    request.name = name;
    request.props[RoomProps::kGameMode] = net::Value(uint8_t(mode));
    request.props[RoomProps::kMap] = net::Value(uint8_t(map));
    // The password goes to the server with the request and is never a room property: the
    // server checks joiners against it and only ever tells anyone that one exists.
    request.password = password;
    const int max = maxPlayersCount == 0 ? MaxPlayersCountPerMode(int(mode)) : maxPlayersCount;
    // The field is one byte, so the value is clamped before the cast: 300 becomes 255 instead of
    // wrapping to 44, and -3 becomes 1. Zero was already replaced by the mode's size.
    request.maxPlayers = uint8_t(std::clamp(max, 1, 255));
    request.lobbyKeys.assign(std::begin(RoomProps::kLobbyListed), std::end(RoomProps::kLobbyListed));
    request.cleanupOnLeave = true;
    request.visible = true;
    request.open = true;
    return request;
}

// Runs for joined and self-created rooms alike. The map is checked before anything is loaded,
// since its number comes from the room's creator and may name a scene this client lacks.
void MultiplayerController::OnJoinedRoom() {
    net::NetSession* s = session();
    if (!s) return;
    const net::Table& props = s->room().props;
    Log("JoinedRoom ");
    // The baseline for OnRoomSettingsChanged, which reacts only when the maximum differs from this
    // value.
    lastMaxPlayers_ = s->room().maxPlayers;
    if (randomJoinAdoptsMode_) {
        // A missing, wrongly typed or out-of-range mode is ignored and CurrentGameMode keeps its
        // value.
        auto md = props.find(RoomProps::kGameMode);
        if (md != props.end())
            if (const uint8_t* v = md->second.AsU8(); v && *v < kGameModeCount) *CurrentGameMode = GameMode(*v);
    }
    randomJoinAdoptsMode_ = false;
    auto mp = props.find(RoomProps::kMap);
    const uint8_t* map = mp == props.end() ? nullptr : mp->second.AsU8();
    if (!map || !IsKnownMap(*map) || !app().scenes().Has(SceneName(MapID(*map)))) {
        app().log().Error("Room " + s->room().name + " names no map this game knows; leaving it");
        GameMessageLogger::LogMessage("This room's map is not available");
        s->Disconnect();
        // OnDisconnected goes to the menu only for a cause other than ClientRequest and with a
        // match controller present, so this path loads the menu itself.
        if (app().scenes().activeScene() != "MainMenu") app().scenes().LoadScene("MainMenu");
        return;
    }
    // Our own arrival may have filled the room, so its visibility is settled before the scene
    // changes.
    OnPlayerCountChanged();
    LoadLocation(MapID(*map));
}

void MultiplayerController::LoadLocation(MapID mapID) {
    // At once, from inside the join callback: the room's characters and calls arrive right
    // behind the join and must land in the map, not in the menu that is going away.
    app().scenes().LoadSceneImmediately(SceneName(mapID));
}

void MultiplayerController::JoinToTeam(TeamID teamID) {
    // Stored before the controller is told, so the choice is in place when OnCompletelyConnected
    // runs. Without a controller it is just remembered.
    playerSelectedTeamID = teamID;
    if (GameController* gc = match_->controller()) gc->OnCompletelyConnected();
}

void MultiplayerController::OnPlayerCountChanged() {
    net::NetSession* s = session();
    if (!s || !s->inRoom()) return;
    const net::RoomState& room = s->room();
    bool visible = room.playerCount() != room.maxPlayers;  // a full room leaves the lobby list
    // A request goes out only when the setting has to change. With a maximum of 12, the twelfth
    // player hides the room and the next departure shows it again.
    if (visible != room.visible) s->client().SetRoomSettings(std::nullopt, std::nullopt, visible);
}

// Closes the room to newcomers when its maximum is changed to a value outside 1 to
// kMaxPlayersInRoom: going from 12 to 16 is accepted, from 12 to 30 closes it. Players already
// inside are not removed here.
void MultiplayerController::OnRoomSettingsChanged() {
    net::NetSession* s = session();
    if (!s || !s->inRoom()) return;
    const net::RoomState& room = s->room();
    if (room.maxPlayers != lastMaxPlayers_) {
        // Updated before the request, so the settings notice caused by closing the room finds no
        // new maximum and stops there.
        lastMaxPlayers_ = room.maxPlayers;
        if ((room.maxPlayers < 1 || room.maxPlayers > kMaxPlayersInRoom) && room.open)
            s->client().SetRoomSettings(std::nullopt, false, std::nullopt);
    }
}

// Listeners get the cause before the match is torn down. A disconnect we asked for does not force
// the menu.
void MultiplayerController::OnDisconnected(const net::DisconnectInfo& info) {
    Disconnected->Invoke(info);
    if (info.cause != net::DisconnectCause::ClientRequest && match_->controller())
        match_->controller()->JustGoToMainMenu();
}

// The game:: qualifier is needed: without it the name would resolve to this member, which would
// call itself forever.
int MultiplayerController::MaxPlayersCountPerMode(int mode) { return game::MaxPlayersCountPerMode(mode); }

int MultiplayerController::MaxPlayersCountOfCurrentMode() { return MaxPlayersCountPerMode(int(*CurrentGameMode)); }

}  // namespace game
