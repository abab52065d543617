#pragma once
#include <set>
#include <string>
#include <vector>

#include "net/transport/Transport.h"

namespace net {

// Who watches the room list, and which rooms changed since the watchers were last told.
// Changes are gathered over a tick so a burst (a room filling up) costs one update per room.
class Lobby {
public:
    void Join(PeerId peer) { members_.insert(peer); }
    void Leave(PeerId peer) { members_.erase(peer); }
    bool Contains(PeerId peer) const { return members_.count(peer) != 0; }
    const std::set<PeerId>& members() const { return members_; }

    void MarkChanged(const std::string& roomName) { changed_.insert(roomName); }
    std::vector<std::string> TakeChanged() {
        std::vector<std::string> out(changed_.begin(), changed_.end());
        changed_.clear();
        return out;
    }

private:
    std::set<PeerId> members_;
    std::set<std::string> changed_;
};

}  // namespace net
