#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRect.h"

namespace engine {

class UIRoot;

// A node of the retained UI tree: an id (what scripts and tests find it by), a visible flag,
// an opacity, a layout inside its parent and the children it owns. Nothing here draws;
// the window's renderer walks the tree and draws each kind.
class UIElement {
public:
    explicit UIElement(std::string id = {});
    virtual ~UIElement();
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    const std::string& id() const { return id_; }
    void SetId(std::string id) { id_ = std::move(id); }

    // Shown when this element, its ancestors and the objects hosting them (UIView) all are.
    bool visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsVisibleInHierarchy() const;

    float opacity() const { return opacity_; }
    void SetOpacity(float opacity);          // clamped to 0..1, NaN gives 0
    float EffectiveOpacity() const;          // times the ancestors' opacity

    UILayout layout;
    glm::vec2 scale{1, 1};       // about the pivot; children lay out in the scaled rect
    float rotationDegrees = 0;   // drawn turned about the pivot; layout ignores it
    // Drawn over or under its neighbours on purpose (a badge on a button, a marker over a
    // picture): the layout check does not count its overlaps.
    bool mayOverlap = false;

    // The element's rect in the canvas' reference pixels (see UIRoot).
    UIRect rect() const;

    UIElement* parent() const { return parent_; }
    const std::vector<std::unique_ptr<UIElement>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    UIElement* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    UIRoot* root() const;  // the canvas this element hangs under, if any

    template <class T, class... A>
    T* Add(A&&... args) {
        auto element = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = element.get();
        Adopt(std::move(element));
        return raw;
    }
    // Takes the element out of the tree at once (Find no longer sees it). It is deleted at
    // the end of the frame, so a click handler may remove its own screen safely.
    void Remove();
    // Moves this element after its siblings, so it is drawn over them (an overlay made
    // early that must cover screens made later).
    void SetAsLastSibling();
    void RemoveAllChildren();
    bool isRemoved() const { return removed_; }

    // The first descendant (or this element) with the id, preferring one that is visible:
    // a hidden screen may hold a button of the same id as the shown one.
    UIElement* Find(std::string_view id);
    template <class T>
    T* Find(std::string_view id) {
        return dynamic_cast<T*>(FindMatching(id, [](UIElement& e) { return dynamic_cast<T*>(&e) != nullptr; }));
    }
    std::vector<UIElement*> FindAll(std::string_view id);

    const LifeToken& lifeToken() const { return life_; }

protected:
    // The rect of a direct child; a list places its rows itself.
    virtual UIRect RectOfChild(const UIElement& child) const;
    size_t IndexOf(const UIElement& child) const;

private:
    friend class UIRoot;
    friend class UIView;
    template <class Match>
    UIElement* FindMatching(std::string_view id, Match match);
    void Adopt(std::unique_ptr<UIElement> element);
    UIElement& Top();
    void CollectRemoved() { graveyard_.clear(); }

    std::string id_;
    bool visible_ = true;
    bool hostActive_ = true;  // false while the UIView that owns this subtree is disabled
    bool removed_ = false;
    float opacity_ = 1;
    UIElement* parent_ = nullptr;
    UIRoot* canvas_ = nullptr;  // set on the canvas' own root element only
    std::vector<std::unique_ptr<UIElement>> children_;
    std::vector<std::unique_ptr<UIElement>> graveyard_;  // kept by the top element
    LifeToken life_;
};

template <class Match>
UIElement* UIElement::FindMatching(std::string_view id, Match match) {
    UIElement* hidden = nullptr;
    std::vector<UIElement*> stack{this};
    while (!stack.empty()) {
        UIElement* e = stack.back();
        stack.pop_back();
        if (e->id_ == id && match(*e)) {
            if (e->IsVisibleInHierarchy()) return e;
            if (!hidden) hidden = e;
        }
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back(it->get());
    }
    return hidden;
}

}  // namespace engine
