/*
 * The first panel() call also makes the panels of the views above it; enable, disable and destroy
 * act only on a panel that exists.
 */
#include "engine/ui/UIView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIRoot.h"

namespace engine {

Panel& UIView::panel() {
    if (Panel* p = panel_.get()) return *p;
    UIElement* parent = &UIRoot::Of(app()).root();
    if (Transform* up = transform().parent())
        if (auto* outer = up->gameObject().GetComponentInParent<UIView>()) parent = &outer->panel();
    Panel* p = parent->Add<Panel>(id_);
    p->layout = UILayout::Fill();
    // Enabling or disabling before this point found no panel to change, so the current state is
    // copied here.
    p->hostActive_ = isActiveAndEnabled();
    panel_ = Ref<Panel>(p);
    return *p;
}

void UIView::SetHostActive(bool active) {
    if (Panel* p = panel_.get()) p->hostActive_ = active;
}

void UIView::OnDestroy() {
    if (Panel* p = panel_.get()) p->Remove();
    panel_.reset();
}

}  // namespace engine
