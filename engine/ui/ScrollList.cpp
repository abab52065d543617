#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

namespace engine {

size_t ScrollList::RowIndex(float index) const {
    return size_t(std::clamp(index, 0.0f, float(rowCount())));
}

float ScrollList::contentHeight() const {
    const size_t n = rowCount();
    return n == 0 ? 0.0f : float(n) * rowHeight + float(n - 1) * spacing;
}

float ScrollList::maxScrollPixels() const { return std::max(0.0f, contentHeight() - rect().height); }

void ScrollList::SetScrollPosition(float position) {
    scrollPosition_ = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
}

void ScrollList::ScrollToRow(size_t index) {
    const float range = maxScrollPixels();
    SetScrollPosition(range > 0 ? float(index) * pitch() / range : 0.0f);
}

UIRect ScrollList::RectOfChild(const UIElement& child) const {
    const UIRect list = rect();
    const float top = list.y + float(IndexOf(child)) * pitch() - scrollPixels();
    return {list.x, top, list.width, rowHeight};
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
    const float end = std::ceil(bottom / pitch());
    return RowIndex(end);
}

}  // namespace engine
