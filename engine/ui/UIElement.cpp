/*
 * Keeps the UI tree, in which parents own their children. Visibility, opacity, rects and the
 * canvas are worked out on request by following the parent links, so a change higher up takes
 * effect at once. An element's rect is asked of its parent, which lets a container place its
 * children in its own way. Removal detaches an element immediately but hands it to the top
 * element's graveyard, which keeps it alive until that is cleared.
 */
#include "engine/ui/UIElement.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIRoot.h"

namespace engine {

UIElement::UIElement(std::string id) : id_(std::move(id)) {}
UIElement::~UIElement() = default;

bool UIElement::IsVisibleInHierarchy() const {
    for (const UIElement* e = this; e; e = e->parent_)
        if (!e->visible_ || !e->hostActive_ || e->removed_) return false;
    return true;
}

void UIElement::SetOpacity(float opacity) { opacity_ = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f); }

float UIElement::EffectiveOpacity() const {
    float o = 1;
    for (const UIElement* e = this; e; e = e->parent_) o *= e->opacity_;
    return o;
}

UIRect UIElement::rect() const {
    if (parent_) return parent_->RectOfChild(*this);
    if (canvas_) return {0, 0, canvas_->canvasSize().x, canvas_->canvasSize().y};
    // A tree that is not on a canvas yet lays out in the default reference resolution.
    const glm::vec2 reference = UIRoot::kDefaultReferenceResolution;
    return layout.Resolve({0, 0, reference.x, reference.y}, scale);
}

UIRect UIElement::RectOfChild(const UIElement& child) const { return child.layout.Resolve(rect(), child.scale); }

// Gives the child count when the element is not a direct child, so callers must check for that
// value.
size_t UIElement::IndexOf(const UIElement& child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &child) return i;
    return children_.size();
}

UIRoot* UIElement::root() const {
    const UIElement* e = this;
    while (e->parent_) e = e->parent_;
    return e->canvas_;
}

UIElement& UIElement::Top() {
    UIElement* e = this;
    while (e->parent_) e = e->parent_;
    return *e;
}

void UIElement::Adopt(std::unique_ptr<UIElement> element) {
    element->parent_ = this;
    children_.push_back(std::move(element));
}

void UIElement::Remove() {
    if (!parent_ || removed_) return;  // the top of a tree belongs to whoever made it
    UIElement* parent = parent_;
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [this](const std::unique_ptr<UIElement>& c) { return c.get() == this; });
    // Ownership is taken out of the slot first; erasing a slot that still owned this element would
    // delete it in the middle of its own method.
    std::unique_ptr<UIElement> self = std::move(*it);
    parent->children_.erase(it);
    // With the parent link gone, this flag is what keeps IsVisibleInHierarchy false for the
    // detached element.
    removed_ = true;
    parent->Top().graveyard_.push_back(std::move(self));
    parent_ = nullptr;
}

void UIElement::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Moves this element to the end and keeps the order of the others: moving B in A, B, C gives
    // A, C, B.
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

void UIElement::RemoveAllChildren() {
    while (!children_.empty()) children_.back()->Remove();
}

UIElement* UIElement::Find(std::string_view id) {
    return FindMatching(id, [](UIElement&) { return true; });
}

std::vector<UIElement*> UIElement::FindAll(std::string_view id) {
    std::vector<UIElement*> found;
    std::vector<UIElement*> stack{this};
    while (!stack.empty()) {
        UIElement* e = stack.back();
        stack.pop_back();
        if (e->id_ == id) found.push_back(e);
        // Pushed in reverse so that the first child is popped first: matches come out parent
        // before children, in sibling order.
        for (auto it = e->children_.rbegin(); it != e->children_.rend(); ++it) stack.push_back(it->get());
    }
    return found;
}

}  // namespace engine
