/*
 * Tracks which views exist in a room, who owns them and the last stream sequence taken for each.
 * Spawned objects are stored once under their first view id, and a second map leads from each of
 * their views to that id, so Add and Remove must change both. Scene views have no object: an entry
 * in sceneOwners_ means a player holds the view, and no entry means the room does.
 */
#include "net/server/RoomObjects.h"

namespace net {

bool RoomObjects::InActorRange(int32_t actor, int32_t viewId) {
    // Widened to 64 bits because actor * 1000 can overflow 32 bits. Actor 2 may use 2001 to 2999;
    // 2000 and 3000 are both refused.
    const int64_t base = static_cast<int64_t>(actor) * kViewsPerActor;
    return actor > 0 && viewId > base && viewId < base + kViewsPerActor;
}

NetObject* RoomObjects::FindObject(int32_t viewId) {
    auto it = viewToObject_.find(viewId);
    if (it == viewToObject_.end()) return nullptr;
    // at() would throw if viewToObject_ named an object that is gone, so the two maps must stay in
    // step.
    return &objects_.at(it->second);
}

int32_t RoomObjects::OwnerOf(int32_t viewId) const {
    if (IsSceneView(viewId)) {
        auto it = sceneOwners_.find(viewId);
        return it == sceneOwners_.end() ? 0 : it->second;
    }
    auto it = viewToObject_.find(viewId);
    return it == viewToObject_.end() ? 0 : objects_.at(it->second).owner;
}

// Unlike OwnerOf, this tells an unknown view (nullopt) from one the room owns (0).
std::optional<int32_t> RoomObjects::OwnerIfExists(int32_t viewId) const {
    if (IsSceneView(viewId)) {
        auto it = sceneOwners_.find(viewId);
        return it == sceneOwners_.end() ? 0 : it->second;
    }
    auto it = viewToObject_.find(viewId);
    if (it == viewToObject_.end()) return std::nullopt;
    return objects_.at(it->second).owner;
}

bool RoomObjects::IsRoomControlled(int32_t viewId) const {
    if (IsSceneView(viewId)) return true;
    auto it = viewToObject_.find(viewId);
    return it != viewToObject_.end() && objects_.at(it->second).roomObject;
}

void RoomObjects::Add(NetObject object) {
    // Read before the object is moved below. The object needs at least one view id.
    const int32_t first = object.viewIds.front();
    for (int32_t id : object.viewIds) viewToObject_[id] = first;
    objects_[first] = std::move(object);
}

NetObject RoomObjects::Remove(int32_t viewId) {
    auto it = viewToObject_.find(viewId);
    if (it == viewToObject_.end()) return {};
    auto obj = objects_.find(it->second);
    // Moved out before the erase, because its view ids are still needed to clear the other maps.
    NetObject removed = std::move(obj->second);
    objects_.erase(obj);
    for (int32_t id : removed.viewIds) {
        viewToObject_.erase(id);
        // A later object that reuses the id must not be measured against the old one's sequence.
        lastSeq_.erase(id);
    }
    return removed;
}

std::vector<int32_t> RoomObjects::SetOwner(int32_t viewId, int32_t owner) {
    std::vector<int32_t> changed;
    if (IsSceneView(viewId)) {
        if (owner == 0) {
            // Owner 0 is stored as no entry, so sceneOwners_ lists only views that were taken
            // over.
            sceneOwners_.erase(viewId);
        } else {
            sceneOwners_[viewId] = owner;
        }
        changed.push_back(viewId);
    } else if (NetObject* obj = FindObject(viewId)) {
        obj->owner = owner;
        changed = obj->viewIds;
    }
    // The next owner counts from its own start, and its samples could look old against the
    // previous owner's. For an unknown view `changed` is empty and nothing happens.
    for (int32_t id : changed) lastSeq_.erase(id);
    return changed;
}

void RoomObjects::ForgetRoomControlledSequences() {
    std::erase_if(lastSeq_, [this](const auto& entry) { return IsRoomControlled(entry.first); });
}

bool RoomObjects::AcceptSequence(int32_t viewId, uint16_t seq) {
    // The first sample of a view is taken whatever its number, and becomes the base for the next.
    auto [it, inserted] = lastSeq_.try_emplace(viewId, seq);
    if (inserted) return true;
    // Serial-number order: newer when ahead by less than half the range, so it wraps.
    const auto ahead = static_cast<uint16_t>(seq - it->second);
    // After 65535, a 2 is 3 ahead and is taken. After 10, an 8 is 65534 ahead, so it counts as
    // old. A repeat is 0 ahead and is refused.
    if (ahead == 0 || ahead >= 0x8000) return false;
    it->second = seq;
    return true;
}

}  // namespace net
