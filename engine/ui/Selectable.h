#pragma once
#include "engine/core/AppLocal.h"
#include "engine/core/Event.h"
#include "engine/ui/UIElement.h"

namespace engine {

// A control the player presses: a finger goes down on it (Press) and comes up (Release);
// a release that follows a press is a click. HUD buttons that act while held (fire, jump)
// listen to onPress/onRelease; menu buttons to the click. The window feeds real touches
// here, the headless script and tests call the same methods.
class Selectable : public UIElement {
public:
    using UIElement::UIElement;

    bool interactable = true;
    // Interactable and shown: a hidden or greyed-out control ignores the finger.
    bool IsInteractable() const { return interactable && IsVisibleInHierarchy(); }
    bool pressed() const { return pressed_; }

    bool Press();    // false when the control is not interactable or already held
    bool Release();  // false when it was not held; clicks only if still interactable
    bool Click();    // Press then Release
    // Lets go without a click: the finger that pressed a row started to drag its list.
    bool Cancel();

    Event<> onPress;
    Event<> onRelease;
    // Every click of any control of an App (the interface's click sound).
    static inline AppLocal<Event<Selectable&>> AnyClicked;

protected:
    virtual void OnClick() {}

private:
    bool pressed_ = false;
};

}  // namespace engine
