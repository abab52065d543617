#include "engine/ui/Selectable.h"

namespace engine {

bool Selectable::Press() {
    if (pressed_ || !IsInteractable()) return false;
    pressed_ = true;
    onPress.Invoke();
    return true;
}

bool Selectable::Release() {
    if (!pressed_) return false;
    pressed_ = false;
    // The release is always reported so a held control never sticks; the click is not,
    // when the control was hidden or disabled while the finger was down.
    const bool clicks = IsInteractable();
    onRelease.Invoke();
    if (clicks) {
        OnClick();
        if (App* app = App::Current()) AnyClicked.in(*app).Invoke(*this);
    }
    return true;
}

bool Selectable::Cancel() {
    if (!pressed_) return false;
    pressed_ = false;
    onRelease.Invoke();
    return true;
}

bool Selectable::Click() { return Press() && Release(); }

}  // namespace engine
