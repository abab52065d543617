#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "net/protocol/Messages.h"

namespace net {

// What a late joiner is replayed, in the order it happened: networked spawns and buffered
// remote calls. A call follows the spawn of its view, because that is the order they came.
class RoomCache {
public:
    struct Item {
        enum class Kind : uint8_t { Spawn, Call };
        Kind kind = Kind::Spawn;
        int32_t sender = 0;
        int32_t viewId = 0;  // spawn: the object's first view id; call: its view
        Spawned spawn;       // Spawn only; its owner is filled in at replay
        std::vector<uint8_t> frame;  // Call only: the framed RemoteCall
    };

    size_t size() const { return items_.size(); }
    const std::vector<Item>& items() const { return items_; }

    void AddSpawn(Spawned spawn);
    void AddCall(int32_t sender, int32_t viewId, std::vector<uint8_t> frame);

    // Drops the spawn of an object and every buffered call on any of its views.
    void RemoveObject(const std::vector<int32_t>& viewIds);
    // Drops the buffered calls a player sent.
    void RemoveCallsFrom(int32_t sender);

private:
    std::vector<Item> items_;
};

}  // namespace net
