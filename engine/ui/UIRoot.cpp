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

Selectable* HitIn(UIElement& e, glm::vec2 point) {
    if (!e.visible()) return nullptr;
    for (size_t i = e.childCount(); i-- > 0;)
        if (Selectable* hit = HitIn(*e.child(i), point)) return hit;
    auto* s = dynamic_cast<Selectable*>(&e);
    return s && s->IsInteractable() && e.rect().Contains(point) ? s : nullptr;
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

glm::vec2 UIRoot::canvasSize() const { return screen_ / scaleFactor(); }

Selectable* UIRoot::HitTest(glm::vec2 screenPoint) { return HitIn(*root_, ToCanvas(screenPoint)); }

}  // namespace engine
