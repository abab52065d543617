/*
 * Builds the notice window in Awake and takes it down again by a timed call. hideCall_ remembers
 * the pending call, with 0 for none, so that a new showing can replace it.
 */
#include "game/ui/FailurePanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/ui/MenuWidgets.h"

namespace game {

void FailurePanel::Awake() {
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>(id_);
    window_ = MenuWidgets::AddWindow(view->panel(), id_, engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {560, 160}));
    window_->color = {0.45f, 0.1f, 0.1f, 1};
    auto* label = MenuWidgets::AddLabel(*window_, id_ + "_text", text_, engine::UILayout::Fill(20, 20, 20, 20), 28);
    label->fit.wrap = true;
    if (!key_.empty()) MenuWidgets::Localize(gameObject(), *label, key_);
}

void FailurePanel::ShowFor(double seconds) {
    gameObject().SetActive(true);
    if (!window_) return;
    window_->SetVisible(true);
    // A notice shown for 1 s and again 0.6 s later goes at 1.6 s; without the cancel the first
    // call would hide it at 1.0 s.
    if (hideCall_) CancelInvoke(hideCall_);
    hideCall_ = Invoke([this] { Hide(); }, seconds);
}

void FailurePanel::Hide() {
    hideCall_ = 0;
    if (window_) window_->SetVisible(false);
}

bool FailurePanel::shown() const { return window_ && window_->IsVisibleInHierarchy(); }

}  // namespace game
