/*
 * Keeps one room's member list, property tables and password strike count, and builds the summary
 * the lobby shows. The members live in two containers, a map by actor number and a flat list of
 * peers, which AddMember and RemoveMember change together. Strikes are drained only when someone
 * asks, so reading them also writes.
 */
#include "net/server/Room.h"

#include <algorithm>

namespace net {

int32_t Room::AddMember(PeerId peer) {
    const int32_t actor = nextActor_++;
    members_[actor] = peer;
    memberPeers_.push_back(peer);  // actors only grow: the list stays in actor order
    return actor;
}

void Room::RemoveMember(int32_t actor) {
    auto it = members_.find(actor);
    if (it == members_.end()) return;
    // Erases by peer id, so this relies on a peer being in the room once. It must run before the
    // map erase, which invalidates `it`.
    std::erase(memberPeers_, it->second);
    members_.erase(it);
}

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
    // An empty `expected` gets here at once and matches any room.
    return true;
}

// A null is never stored by this merge, so a removed key is truly absent, which is what PropsMatch
// tests for a null.
void MergeProps(Table& props, const Table& changes) {
    for (const auto& [key, value] : changes) {
        if (value.IsNull()) {
            props.erase(key);
        } else {
            props.insert_or_assign(key, value);
        }
    }
}

// Only the keys are compared, so setting a listed key to the value it already has counts as a
// touch, and so does removing it.
bool Room::TouchesLobbyKeys(const Table& changes) const {
    return std::any_of(changes.begin(), changes.end(), [&](const auto& change) {
        return std::find(lobbyKeys.begin(), lobbyKeys.end(), change.first) != lobbyKeys.end();
    });
}

// Encodes the whole table into a scratch buffer just to count it, so the cost grows with the
// table.
size_t EncodedSize(const Table& table) {
    std::vector<uint8_t> bytes;
    ByteWriter(bytes).WriteTable(table);
    return bytes.size();
}

bool SameSecret(std::string_view expected, std::string_view given) {
    // Every byte of `expected` is looked at whatever `given` holds; no early exit.
    unsigned diff = expected.size() == given.size() ? 0u : 1u;
    for (size_t i = 0; i < expected.size(); ++i) {
        // A short `given` is padded with zeros to keep the loop length fixed. The size test
        // already set `diff`, so "abc" against "abcd" fails although all three compared bytes
        // agree.
        const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        diff |= static_cast<unsigned char>(expected[i]) ^ g;
    }
    return diff == 0;
}

// Keys without a value in `p` are left out, and a key repeated in lobbyKeys is listed once.
Table Room::ListedProps(const Table& p) const {
    Table listed;
    for (const std::string& key : lobbyKeys) {
        auto it = p.find(key);
        if (it != p.end()) listed.emplace(key, it->second);
    }
    return listed;
}

double Room::PasswordStrikes(double now, double decayPerSecond) {
    if (now > strikesAt_) {
        // With 3 strikes, a decay of 0.5 per second and 4 seconds passed, 1 strike is left. The
        // floor of 0 stops a long quiet time from building credit.
        passwordStrikes_ = std::max(0.0, passwordStrikes_ - (now - strikesAt_) * decayPerSecond);
        strikesAt_ = now;
    }
    return passwordStrikes_;
}

void Room::AddPasswordStrike(double now, double decayPerSecond) {
    // Drains up to `now` first, or the new strike would later decay for time before it was given.
    PasswordStrikes(now, decayPerSecond);
    passwordStrikes_ += 1;
}

RoomInfo Room::LobbyInfo() const {
    RoomInfo info;
    info.name = name_;
    // Capped before the cast, since 256 members would otherwise wrap to a count of 0.
    info.playerCount = static_cast<uint8_t>(std::min<size_t>(members_.size(), 255));
    info.maxPlayers = maxPlayers;
    info.open = open;
    info.hasPassword = !password.empty();
    info.props = ListedProps(props);
    return info;
}

}  // namespace net
