/*
 * Owns the root element of the canvas, derives the canvas size from the screen size, and finds the
 * control under a screen point. The hit test goes through siblings from last to first, so what is
 * drawn later answers before what lies under it.
 */
#include "engine/ui/UIRoot.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {
glm::vec2 Sane(glm::vec2 size, glm::vec2 fallback) {
    const bool ok = std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 1 && size.y >= 1;
    return ok ? size : fallback;
}

// What is on top at a point: a control, or a panel with a background that takes the press.
struct Hit {
    bool found = false;
    Selectable* control = nullptr;  // null when a panel took it
};

Hit HitIn(UIElement& e, glm::vec2 point) {
    if (!e.visible()) return {};
    // Children are tried before the element's own rect is checked, so a child that sticks out of
    // its parent can still be hit.
    for (size_t i = e.childCount(); i-- > 0;)
        if (Hit hit = HitIn(*e.child(i), point); hit.found) return hit;
    if (!e.rect().Contains(point)) return {};
    // A control that is not interactable reports no hit, so the search goes on to what lies
    // beneath it.
    if (auto* s = dynamic_cast<Selectable*>(&e)) return s->IsInteractable() ? Hit{true, s} : Hit{};
    if (auto* panel = dynamic_cast<Panel*>(&e); panel && panel->hasBackground() && e.parent()) return {true, nullptr};
    return {};
}
}  // namespace

UIRoot& UIRoot::Of(App& app) {
    if (UIRoot* existing = app.GetSystem<UIRoot>()) return *existing;
    return app.AddSystem<UIRoot>();
}

UIRoot& UIRoot::Get() { return Of(App::Get()); }

UIRoot::UIRoot() : root_(std::make_unique<Panel>()) { root_->canvas_ = this; }

void UIRoot::SetScreenSize(glm::vec2 pixels) { screen_ = Sane(pixels, reference_); }

void UIRoot::SetReferenceResolution(glm::vec2 reference) { reference_ = Sane(reference, kDefaultReferenceResolution); }

float UIRoot::scaleFactor() const { return screen_.y / reference_.y; }

// The height always matches the reference and the width follows the screen's shape: 1920x1080 with
// a reference height of 720 has a factor of 1.5 and a canvas of 1280x720.
glm::vec2 UIRoot::canvasSize() const { return screen_ / scaleFactor(); }

Selectable* UIRoot::HitTest(glm::vec2 screenPoint) {
    return HitIn(*root_, ToCanvas(screenPoint)).control;
}

}  // namespace engine
