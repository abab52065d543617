/*
 * Stores and replays encoded messages for players who join a room late. SpawnItem and CallItem
 * build an item without storing it, so a caller can weigh its size before Add. AppendReplay turns
 * an item back into a framed message, and removals go through RemoveIf, which keeps the byte total
 * in step with the list.
 */
#include "net/server/RoomCache.h"

#include <algorithm>

#include "net/protocol/Framing.h"

namespace net {

RoomCache::Item RoomCache::SpawnItem(const Spawned& spawn) {
    Item item;
    item.kind = Item::Kind::Spawn;
    item.sender = spawn.creator;
    // The spawn must have at least one view id; front() on an empty list is undefined.
    item.viewId = spawn.viewIds.front();
    std::vector<uint8_t> body;
    ByteWriter w(body);
    spawn.Write(w);
    // Keep what follows the creator and owner varints.
    ByteReader r(body);
    // The two varints differ in length with their values, so they are read back to find where the
    // kept part starts.
    int32_t skip = 0;
    r.ReadVarI32(skip, "creator");
    r.ReadVarI32(skip, "owner");
    item.bytes.assign(body.begin() + static_cast<std::ptrdiff_t>(r.offset()), body.end());
    return item;
}

RoomCache::Item RoomCache::CallItem(int32_t sender, int32_t viewId, std::vector<uint8_t> frame) {
    Item item;
    item.kind = Item::Kind::Call;
    item.sender = sender;
    item.viewId = viewId;
    item.bytes = std::move(frame);
    return item;
}

void RoomCache::Add(Item item) {
    item.bytes.shrink_to_fit();
    // Counted before the move below, which may leave item.bytes empty.
    bytes_ += item.bytes.size();
    items_.push_back(std::move(item));
}

void RoomCache::AppendReplay(const Item& item, int32_t owner, std::vector<uint8_t>& out) {
    // A call was stored with its frame, so its bytes are copied as they are.
    if (item.kind == Item::Kind::Call) {
        out.insert(out.end(), item.bytes.begin(), item.bytes.end());
        return;
    }
    const size_t start = BeginFrame(out, MsgKind::Spawned);
    ByteWriter w(out);
    // Creator first, then owner: the same two fields, in the same order, that SpawnItem cut off.
    w.WriteVarI32(item.sender);
    w.WriteVarI32(owner);
    w.WriteRaw(item.bytes);
    EndFrame(out, start);
}

template <class Pred>
size_t RoomCache::RemoveIf(Pred pred) {
    size_t freed = 0;
    // erase_if keeps the remaining items in order, which replay depends on.
    std::erase_if(items_, [&](const Item& item) {
        if (!pred(item)) return false;
        freed += item.bytes.size();
        return true;
    });
    bytes_ -= freed;
    return freed;
}

// A spawn is stored under its first view id only, so `viewIds` must include that one for the spawn
// to go too.
size_t RoomCache::RemoveObject(const std::vector<int32_t>& viewIds) {
    return RemoveIf([&](const Item& item) {
        return std::find(viewIds.begin(), viewIds.end(), item.viewId) != viewIds.end();
    });
}

size_t RoomCache::RemoveCallsFrom(int32_t sender) {
    // The kind test keeps the player's spawns, which also carry it as sender.
    return RemoveIf([&](const Item& item) { return item.kind == Item::Kind::Call && item.sender == sender; });
}

}  // namespace net
