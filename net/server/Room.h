#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol/Messages.h"
#include "net/server/RoomCache.h"
#include "net/server/RoomObjects.h"
#include "net/transport/Transport.h"

namespace net {

// Merges property changes into `props`; a null value removes its key.
void MergeProps(Table& props, const Table& changes);
// Bytes `table` takes on the wire.
size_t EncodedSize(const Table& table);
// Equal texts, in a time that depends on `expected`'s length only.
bool SameSecret(std::string_view expected, std::string_view given);

// One room: its settings and properties, its members by actor number, its objects and the
// cache replayed to late joiners.
class Room {
public:
    Room(std::string name, uint64_t createdOrder) : name_(std::move(name)), createdOrder_(createdOrder) {}

    const std::string& name() const { return name_; }
    uint64_t createdOrder() const { return createdOrder_; }

    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool cleanupOnLeave = true;
    std::string password;  // checked on join, never sent
    Table props;
    std::vector<std::string> lobbyKeys;
    bool listedInLobby = false;  // what the lobby was last told: shown, or gone
    double streamPhaseSeconds = 0;  // this room's send point in the stream cycle

    RoomObjects objects;
    RoomCache cache;

    // Actor numbers start at 1 and are never reused in the room.
    int32_t AddMember(PeerId peer);
    void RemoveMember(int32_t actor);
    const std::map<int32_t, PeerId>& members() const { return members_; }
    // The members' peers in actor order: what a relay to everyone walks.
    const std::vector<PeerId>& memberPeers() const { return memberPeers_; }
    bool HasActor(int32_t actor) const { return members_.count(actor) != 0; }
    PeerId PeerOf(int32_t actor) const;  // 0 when absent
    size_t playerCount() const { return members_.size(); }
    bool IsFull() const { return members_.size() >= maxPlayers; }

    // The lowest actor number present; 0 in an empty room.
    int32_t master() const { return members_.empty() ? 0 : members_.begin()->first; }

    // True when every expected key holds an equal value (null: the key must be absent).
    bool PropsMatch(const Table& expected) const;
    bool TouchesLobbyKeys(const Table& changes) const;

    RoomInfo LobbyInfo() const;
    // The lobby-listed subset of `p` (the room's own properties by default).
    Table ListedProps(const Table& p) const;

    // Wrong passwords given for this room by anyone, draining at `decayPerSecond`.
    double PasswordStrikes(double now, double decayPerSecond);
    void AddPasswordStrike(double now, double decayPerSecond);

private:
    std::string name_;
    uint64_t createdOrder_;
    std::map<int32_t, PeerId> members_;
    std::vector<PeerId> memberPeers_;
    int32_t nextActor_ = 1;
    double passwordStrikes_ = 0;
    double strikesAt_ = 0;
};

}  // namespace net
