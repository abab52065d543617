/*
 * Places rows in a scrolling grid and works out which of them show. The scroll state is one
 * fraction, 0 at the top and 1 at the bottom; requests in rows, pixels or bar positions are
 * converted to it and go through SetScrollPosition, which clamps them.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Rounds up, so 7 rows in 3 columns make (7 + 2) / 3 = 3 lines. columnCount() must not be 0.
size_t ScrollList::lineCount() const { return (rowCount() + columnCount() - 1) / columnCount(); }

size_t ScrollList::RowIndex(float line) const {
    // Clamped before the cast, because converting a negative float to size_t is undefined.
    const float clamped = std::clamp(line, 0.0f, float(lineCount()));
    return std::min(rowCount(), size_t(clamped) * columnCount());
}

float ScrollList::contentHeight() const {
    const size_t n = lineCount();
    // Zero lines are handled apart because n - 1 would wrap around.
    return n == 0 ? 0.0f : float(n) * rowHeight + float(n - 1) * spacing;
}

float ScrollList::maxScrollPixels() const { return std::max(0.0f, contentHeight() - rect().height); }

void ScrollList::SetScrollPosition(float position) {
    scrollPosition_ = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
}

void ScrollList::ScrollToRow(size_t index) {
    const float range = maxScrollPixels();
    // Rows near the end give a fraction above 1, which is clamped, so they show below the top
    // edge.
    SetScrollPosition(range > 0 ? float(index / columnCount()) * pitch() / range : 0.0f);
}

void ScrollList::ScrollByPixels(float pixels) {
    const float range = maxScrollPixels();
    if (range <= 0 || !std::isfinite(pixels)) return;
    SetScrollPosition((scrollPixels() + pixels) / range);
}

UIRect ScrollList::scrollBarTrack() const {
    if (!showsScrollBar()) return {};
    const UIRect list = rect();
    const float width = std::min(scrollBarWidth, list.width);
    return {list.x + list.width - width, list.y, width, list.height};
}

UIRect ScrollList::scrollBarThumb() const {
    const UIRect track = scrollBarTrack();
    if (track.height <= 0) return {};
    const float shown = std::clamp(track.height / contentHeight(), 0.0f, 1.0f);
    // Keeps the thumb at least 24 high unless the track itself is shorter: a 200 track over 4000
    // of content would give 10, so 24 is used.
    const float height = std::max(track.height * shown, std::min(track.height, 24.0f));
    return {track.x, track.y + (track.height - height) * scrollPosition_, track.width, height};
}

void ScrollList::ScrollBarTo(float canvasY) {
    const UIRect track = scrollBarTrack(), thumb = scrollBarThumb();
    const float travel = track.height - thumb.height;
    if (travel <= 0 || !std::isfinite(canvasY)) return;
    // Centres the thumb on canvasY, inverting the placement in scrollBarThumb.
    SetScrollPosition((canvasY - track.y - thumb.height * 0.5f) / travel);
}

UIRect ScrollList::RectOfChild(const UIElement& child) const {
    const UIRect list = rect();
    const size_t index = IndexOf(child), n = columnCount();
    // The bar's width is taken off first, so columns never lie under it.
    const float usable = list.width - (showsScrollBar() ? std::min(scrollBarWidth, list.width) : 0.0f);
    const float width = std::max(0.0f, (usable - float(n - 1) * spacing) / float(n));
    const float top = list.y + float(index / n) * pitch() - scrollPixels();
    return {list.x + float(index % n) * (width + spacing), top, width, rowHeight};
}

size_t ScrollList::firstVisibleRow() const {
    if (pitch() <= 0) return 0;
    // A row is out of sight only once its bottom has passed the top edge.
    const float first = std::floor((scrollPixels() + spacing) / pitch());
    return RowIndex(first);
}

size_t ScrollList::endVisibleRow() const {
    if (pitch() <= 0) return rowCount();
    const float bottom = scrollPixels() + rect().height;
    // Rounding up includes a line that shows only in part; the result is one past the last visible
    // row.
    const float end = std::ceil(bottom / pitch());
    return RowIndex(end);
}

}  // namespace engine
