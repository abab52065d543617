#pragma once
#include <cstddef>

#include "engine/ui/UIElement.h"

namespace engine {

// A vertical list of rows (the room list, saved games, the player list). Its children are
// the rows; each is stacked under the one before, full width, `rowHeight` tall, and the
// list shows the part of them the scroll position reaches. A row's own layout is ignored.
class ScrollList : public UIElement {
public:
    using UIElement::UIElement;

    float rowHeight = 40;
    float spacing = 0;

    template <class T, class... A>
    T* AddRow(A&&... args) {
        return Add<T>(std::forward<A>(args)...);
    }
    size_t rowCount() const { return childCount(); }
    UIElement* row(size_t index) const { return child(index); }
    void ClearRows() { RemoveAllChildren(); }

    // 0 shows the first rows, 1 the last ones; clamped, NaN gives 0.
    float scrollPosition() const { return scrollPosition_; }
    void SetScrollPosition(float position);
    void ScrollToRow(size_t index);  // brings the row to the top as far as the list allows

    float contentHeight() const;
    float maxScrollPixels() const;  // how far the rows can move; 0 when they all fit
    float scrollPixels() const { return scrollPosition_ * maxScrollPixels(); }
    // The rows at least partly inside the list: [first, end).
    size_t firstVisibleRow() const;
    size_t endVisibleRow() const;

protected:
    UIRect RectOfChild(const UIElement& child) const override;

private:
    size_t RowIndex(float index) const;  // clamped into 0..rowCount
    float pitch() const { return rowHeight + spacing; }
    float scrollPosition_ = 0;
};

}  // namespace engine
