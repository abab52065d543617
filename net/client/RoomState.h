#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/protocol/Messages.h"
#include "net/protocol/Value.h"

namespace net {

// The room this client is in, as the server last described it.
struct RoomState {
    std::string name;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool hasPassword = false;
    bool cleanupOnLeave = true;
    Table props;
    std::vector<std::string> lobbyKeys;
    std::map<int32_t, PlayerInfo> players;  // by actor number, this client included
    int32_t selfActor = 0;
    int32_t masterActor = 0;

    const PlayerInfo* FindPlayer(int32_t actor) const {
        auto it = players.find(actor);
        return it == players.end() ? nullptr : &it->second;
    }
    size_t playerCount() const { return players.size(); }
};

}  // namespace net
