#pragma once
#include <cstddef>
#include <vector>

namespace engine {
class ScrollList;
}
namespace game {

class AvailableRoomRowItem;

// The rows of the room list, made once and reused from page to page. Rows live in the
// list in the order they were made; the ones in use are always the first, the free ones
// are hidden after them, so the list stacks the shown rows from the top.
class RoomRowPool {
public:
    explicit RoomRowPool(engine::ScrollList& container, size_t initialRows = 1);

    AvailableRoomRowItem* Take();  // the first free row, shown; a new one when none is free
    void ReturnAll();            // every row hidden, its click handlers removed
    size_t rowsMade() const { return rows_.size(); }

private:
    AvailableRoomRowItem* Make();
    engine::ScrollList& container_;
    std::vector<AvailableRoomRowItem*> rows_;
    size_t inUse_ = 0;
};

}  // namespace game
