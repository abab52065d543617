#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "net/protocol/ViewIds.h"

namespace net {

// A networked object made by a spawn. Ownership belongs to the object as a whole.
struct NetObject {
    std::vector<int32_t> viewIds;  // the first one names the object
    int32_t creator = 0;
    int32_t owner = 0;             // 0: the room (the master controls it)
    bool roomObject = false;
};

// The views of one room: spawned objects, plus scene views (ids 1..999, part of every
// client's map scene) whose owner is tracked only once someone takes them over.
class RoomObjects {
public:
    static constexpr int32_t kViewsPerActor = kViewIdsPerActor;
    static bool IsSceneView(int32_t viewId) { return viewId >= 1 && viewId < kViewsPerActor; }
    // The ids an actor may give its spawns: actor*1000+1 .. actor*1000+999.
    static bool InActorRange(int32_t actor, int32_t viewId);

    bool IsInUse(int32_t viewId) const { return viewToObject_.count(viewId) != 0; }
    // Null for a scene view or an unknown id.
    NetObject* FindObject(int32_t viewId);
    const std::map<int32_t, NetObject>& objects() const { return objects_; }

    // Scene views always exist; spawned views while their object lives.
    bool Exists(int32_t viewId) const { return IsSceneView(viewId) || IsInUse(viewId); }
    int32_t OwnerOf(int32_t viewId) const;  // 0 for the room and for unknown ids
    // One look-up for a stream sample: the owner (0: the room), or nothing for no such view.
    std::optional<int32_t> OwnerIfExists(int32_t viewId) const;
    bool IsRoomControlled(int32_t viewId) const;  // scene view or room object

    void Add(NetObject object);
    // Removes the object holding `viewId`; returns it (empty viewIds when there was none).
    NetObject Remove(int32_t viewId);
    // Sets the owner of the object (or scene view) holding `viewId`; returns the views that
    // changed hands.
    std::vector<int32_t> SetOwner(int32_t viewId, int32_t owner);
    const std::map<int32_t, int32_t>& sceneOwners() const { return sceneOwners_; }

    // Stream order: true when `seq` is newer than the last sample taken for the view, and
    // then it becomes the last. Ownership changes forget the last sample.
    bool AcceptSequence(int32_t viewId, uint16_t seq);
    // A new master writes the room's views with a sequence of its own: forget theirs.
    void ForgetRoomControlledSequences();

private:
    std::map<int32_t, NetObject> objects_;            // by first view id, in id order
    std::unordered_map<int32_t, int32_t> viewToObject_;  // every spawned view → first id
    std::map<int32_t, int32_t> sceneOwners_;          // scene views not owned by the room
    std::unordered_map<int32_t, uint16_t> lastSeq_;
};

}  // namespace net
