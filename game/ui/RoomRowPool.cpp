/*
 * Hands out rows by advancing inUse_ through rows_ and takes them all back by resetting it to 0,
 * so no row is returned singly.
 */
#include "game/ui/RoomRowPool.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollList.h"
#include "game/ui/AvailableRoomRowItem.h"

namespace game {

RoomRowPool::RoomRowPool(engine::ScrollList& container, size_t initialRows) : container_(container) {
    for (size_t i = 0; i < initialRows; ++i) Make()->SetVisible(false);
}

AvailableRoomRowItem* RoomRowPool::Make() {
    // Numbered from 1 in the order made: the first is "room_row_1".
    auto* row = container_.AddRow<AvailableRoomRowItem>("room_row_" + std::to_string(rows_.size() + 1));
    rows_.push_back(row);
    return row;
}

AvailableRoomRowItem* RoomRowPool::Take() {
    AvailableRoomRowItem* row = inUse_ < rows_.size() ? rows_[inUse_] : Make();
    ++inUse_;
    row->scale = {1, 1};
    row->SetVisible(true);
    return row;
}

void RoomRowPool::ReturnAll() {
    for (AvailableRoomRowItem* row : rows_) {
        // Handlers are added with +=, so one left behind would fire for the row's next room too.
        row->btn->onClick.Clear();
        row->SetVisible(false);
    }
    inUse_ = 0;
}

}  // namespace game
