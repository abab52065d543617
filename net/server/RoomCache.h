#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/protocol/Messages.h"

namespace net {

// What a late joiner is replayed, in the order it happened: networked spawns and buffered
// remote calls. A call follows the spawn of its view, because that is the order they came.
// Items are kept encoded, as they go on the wire: a decoded value tree costs many times its
// bytes.
class RoomCache {
public:
    struct Item {
        enum class Kind : uint8_t { Spawn, Call };
        Kind kind = Kind::Spawn;
        int32_t sender = 0;
        int32_t viewId = 0;  // spawn: the object's first view id; call: its view
        // Call: the framed RemoteCall. Spawn: the Spawned body after its owner field, which
        // changes with ownership and is written at replay.
        std::vector<uint8_t> bytes;
    };

    size_t size() const { return items_.size(); }
    size_t bytes() const { return bytes_; }
    const std::vector<Item>& items() const { return items_; }

    // The item for a spawn, ready for Add; its bytes say what it would cost.
    static Item SpawnItem(const Spawned& spawn);
    static Item CallItem(int32_t sender, int32_t viewId, std::vector<uint8_t> frame);
    void Add(Item item);

    // Appends the framed message a late joiner gets for `item` to `out`; a spawn carries
    // `owner` as its current owner.
    static void AppendReplay(const Item& item, int32_t owner, std::vector<uint8_t>& out);

    // Drops the spawn of an object and every buffered call on any of its views; returns the
    // bytes freed.
    size_t RemoveObject(const std::vector<int32_t>& viewIds);
    // Drops the buffered calls a player sent; returns the bytes freed.
    size_t RemoveCallsFrom(int32_t sender);

private:
    template <class Pred>
    size_t RemoveIf(Pred pred);

    std::vector<Item> items_;
    size_t bytes_ = 0;
};

}  // namespace net
