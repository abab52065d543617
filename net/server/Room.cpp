#include "net/server/Room.h"

#include <algorithm>

namespace net {

int32_t Room::AddMember(PeerId peer) {
    const int32_t actor = nextActor_++;
    members_[actor] = peer;
    return actor;
}

void Room::RemoveMember(int32_t actor) { members_.erase(actor); }

PeerId Room::PeerOf(int32_t actor) const {
    auto it = members_.find(actor);
    return it == members_.end() ? 0 : it->second;
}

bool Room::PropsMatch(const Table& expected) const {
    for (const auto& [key, want] : expected) {
        auto it = props.find(key);
        if (want.IsNull() ? it != props.end() : (it == props.end() || !(it->second == want))) {
            return false;
        }
    }
    return true;
}

void MergeProps(Table& props, const Table& changes) {
    for (const auto& [key, value] : changes) {
        if (value.IsNull()) {
            props.erase(key);
        } else {
            props.insert_or_assign(key, value);
        }
    }
}

bool Room::TouchesLobbyKeys(const Table& changes) const {
    return std::any_of(changes.begin(), changes.end(), [&](const auto& change) {
        return std::find(lobbyKeys.begin(), lobbyKeys.end(), change.first) != lobbyKeys.end();
    });
}

RoomInfo Room::LobbyInfo() const {
    RoomInfo info;
    info.name = name_;
    info.playerCount = static_cast<uint8_t>(std::min<size_t>(members_.size(), 255));
    info.maxPlayers = maxPlayers;
    info.open = open;
    info.hasPassword = !password.empty();
    for (const std::string& key : lobbyKeys) {
        auto it = props.find(key);
        if (it != props.end()) info.props.emplace(key, it->second);
    }
    return info;
}

}  // namespace net
