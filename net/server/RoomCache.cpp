#include "net/server/RoomCache.h"

#include <algorithm>

namespace net {

void RoomCache::AddSpawn(Spawned spawn) {
    Item item;
    item.kind = Item::Kind::Spawn;
    item.sender = spawn.creator;
    item.viewId = spawn.viewIds.front();
    item.spawn = std::move(spawn);
    items_.push_back(std::move(item));
}

void RoomCache::AddCall(int32_t sender, int32_t viewId, std::vector<uint8_t> frame) {
    Item item;
    item.kind = Item::Kind::Call;
    item.sender = sender;
    item.viewId = viewId;
    item.frame = std::move(frame);
    items_.push_back(std::move(item));
}

void RoomCache::RemoveObject(const std::vector<int32_t>& viewIds) {
    std::erase_if(items_, [&](const Item& item) {
        return std::find(viewIds.begin(), viewIds.end(), item.viewId) != viewIds.end();
    });
}

void RoomCache::RemoveCallsFrom(int32_t sender) {
    std::erase_if(items_, [&](const Item& item) {
        return item.kind == Item::Kind::Call && item.sender == sender;
    });
}

}  // namespace net
