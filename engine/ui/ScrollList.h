#pragma once
#include <cstddef>

#include "engine/ui/UIElement.h"

namespace engine {

// A vertical list of rows (the room list, saved games, the player list) or a grid of them
// (the map buttons). Its children are the rows; each is stacked under the one before,
// `rowHeight` tall, `columns` of them side by side sharing the width, and the list shows
// the part of them the scroll position reaches. A row's own layout is ignored. When the
// rows are taller than the list a scroll bar takes `scrollBarWidth` at the right edge
// (the rows narrow to leave it free); the wheel, a drag on the rows and a drag on the bar
// scroll it (render/UiInput).
class ScrollList : public UIElement {
public:
    using UIElement::UIElement;

    float rowHeight = 40;
    float spacing = 0;         // between rows and between columns
    size_t columns = 1;        // 0 counts as 1
    float scrollBarWidth = 12;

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
    // Moves the rows by pixels (positive shows rows further down), clamped to the ends.
    void ScrollByPixels(float pixels);

    float contentHeight() const;
    float maxScrollPixels() const;  // how far the rows can move; 0 when they all fit
    float scrollPixels() const { return scrollPosition_ * maxScrollPixels(); }
    bool showsScrollBar() const { return maxScrollPixels() > 0 && scrollBarWidth > 0; }
    // The bar's track along the right edge and its thumb (the part of the rows in sight);
    // empty rects when the rows all fit.
    UIRect scrollBarTrack() const;
    UIRect scrollBarThumb() const;
    // Where the thumb's centre would sit for a point on the track: a drag on the bar.
    void ScrollBarTo(float canvasY);

    // The rows at least partly inside the list: [first, end) (indexes of children).
    size_t firstVisibleRow() const;
    size_t endVisibleRow() const;

protected:
    UIRect RectOfChild(const UIElement& child) const override;

private:
    size_t RowIndex(float line) const;  // first child of a line, clamped into 0..rowCount
    size_t lineCount() const;
    size_t columnCount() const { return columns == 0 ? 1 : columns; }
    float pitch() const { return rowHeight + spacing; }
    float scrollPosition_ = 0;
};

}  // namespace engine
