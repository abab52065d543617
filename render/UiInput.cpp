/*
 * Turns a frame's latched mouse and touch state into presses, drags, releases, scrolling and
 * typing on the UI tree. BeginFrame handles downs, moves, ups, wheel and typing in that order. A
 * down records holds and list drags under its pointer id, the moves read them and the up removes
 * them. Both keep Refs, because an element can be removed while a pointer is still on it, so a Ref
 * that comes back empty must be expected.
 */
#include "render/UiInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIRoot.h"

namespace render {

namespace {

// The topmost shown list under a canvas point (later children are on top).
engine::ScrollList* ListAt(engine::UIElement& e, glm::vec2 point) {
    if (!e.visible()) return nullptr;
    // Testing before decrementing lets the unsigned index count down to 0 and stop, and skips the
    // loop when there are no children. Children are asked before their parent, so an inner list
    // wins over the one around it.
    for (size_t i = e.childCount(); i-- > 0;)
        if (engine::ScrollList* hit = ListAt(*e.child(i), point)) return hit;
    auto* list = dynamic_cast<engine::ScrollList*>(&e);
    return list && list->IsVisibleInHierarchy() && e.rect().Contains(point) ? list : nullptr;
}

// Depth first, the element itself before its children, so with several focused fields the earliest
// in tree order gets the typing.
engine::InputField* FocusedIn(engine::UIElement& e) {
    if (auto* field = dynamic_cast<engine::InputField*>(&e); field && field->isFocused()) return field;
    for (size_t i = 0; i < e.childCount(); ++i)
        if (engine::InputField* found = FocusedIn(*e.child(i))) return found;
    return nullptr;
}

// A list shows its rows only inside its own rect: a row scrolled out of it is not there
// to be pressed.
bool ShownAt(const engine::UIElement& e, glm::vec2 canvasPoint) {
    // Starts at the parent and goes on to the root, so inside nested lists the point must lie
    // within every one of them.
    for (const engine::UIElement* up = e.parent(); up; up = up->parent())
        if (dynamic_cast<const engine::ScrollList*>(up) && !up->rect().Contains(canvasPoint)) return false;
    return true;
}

void Drag(engine::Slider& slider, glm::vec2 canvasPoint) {
    const engine::UIRect r = slider.rect();
    // A slider without width would divide by zero below. With x 100 and width 200, a pointer at
    // 150 gives 0.25; one past either end stays at 0 or 1.
    if (r.width <= 0) return;
    slider.SetNormalizedValue(std::clamp((canvasPoint.x - r.x) / r.width, 0.0f, 1.0f));
}

}  // namespace

UiInput& UiInput::Of(engine::App& app) {
    if (UiInput* existing = app.GetSystem<UiInput>()) return *existing;
    return app.AddSystem<UiInput>(app);
}

engine::InputField* UiInput::focusedField() const { return FocusedIn(engine::UIRoot::Of(app_).root()); }

void UiInput::BeginFrame() {
    engine::Input& input = engine::Input::Of(app_);
    input.Refresh();

    // A locked pointer looks and fires; it presses nothing on the screen.
    const bool mouse = !input.pointerLocked();
    // Downs before ups, so a click that fits between two frames still presses and releases.
    if (mouse && input.GetMouseButtonDown(0)) PointerDown(kMousePointer, input.mousePosition());
    for (const engine::Touch& t : input.touches())
        if (t.phase == engine::TouchPhase::Began) PointerDown(t.fingerId, t.position);

    if (mouse && input.GetMouseButton(0)) PointerHeld(kMousePointer, input.mousePosition());
    for (const engine::Touch& t : input.touches())
        if (t.phase == engine::TouchPhase::Moved) PointerHeld(t.fingerId, t.position);

    // Not tied to the pointer being unlocked: if it gets locked while the button is down, the
    // control held since then must still be let go.
    if (input.GetMouseButtonUp(0)) PointerUp(kMousePointer);
    for (const engine::Touch& t : input.touches())
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) PointerUp(t.fingerId);

    if (mouse && input.mouseScrollDelta().y != 0) Scroll(input.mousePosition(), input.mouseScrollDelta().y);
    Type();
}

void UiInput::PointerDown(int pointer, glm::vec2 at) {
    engine::UIRoot& ui = engine::UIRoot::Of(app_);
    const glm::vec2 canvas = ui.ToCanvas(at);
    // The drag is recorded even when a control in the list is about to be pressed, since only
    // later movement tells a tap from a drag. A list whose rows all fit has nothing to scroll and
    // is passed over.
    if (engine::ScrollList* list = ListAt(ui.root(), canvas); list && list->maxScrollPixels() > 0) {
        const bool onBar = list->scrollBarTrack().Contains(canvas);
        drags_.push_back({pointer, engine::Ref<engine::ScrollList>(list), canvas, list->scrollPixels(), onBar});
        if (onBar) {
            list->ScrollBarTo(canvas.y);
            drags_.back().dragging = true;
            if (engine::InputField* field = focusedField()) field->EndEdit();
            return;  // the bar presses nothing under it
        }
    }
    engine::Selectable* hit = ui.HitTest(at);
    if (hit && !ShownAt(*hit, ui.ToCanvas(at))) hit = nullptr;
    // The old edit ends before the new control is pressed, but a press on the field being edited
    // keeps it going.
    if (engine::InputField* field = focusedField(); field && hit != field) field->EndEdit();
    // A control that refuses the press gets no hold, so the pointer coming up will not release it.
    if (!hit || !hit->Press()) return;
    holds_.push_back({pointer, engine::Ref<engine::Selectable>(hit)});
    if (auto* slider = dynamic_cast<engine::Slider*>(hit)) Drag(*slider, ui.ToCanvas(at));
}

void UiInput::PointerHeld(int pointer, glm::vec2 at) {
    engine::UIRoot& ui = engine::UIRoot::Of(app_);
    const glm::vec2 canvas = ui.ToCanvas(at);
    for (ListDrag& d : drags_) {
        engine::ScrollList* list = d.list.get();
        if (d.pointer != pointer || !list) continue;
        if (d.onBar) {
            list->ScrollBarTo(canvas.y);
            continue;
        }
        // Measured from where the pointer came down, so rounding does not build up over frames.
        // Down at y 300 with the scroll at 40 and now at 280: dy is -20, past the threshold of 8,
        // so the list goes to 60 pixels, or 0.3 of a 200 pixel maximum. Once dragging is set,
        // coming back within the threshold does not stop it.
        const float dy = canvas.y - d.start.y;
        if (!d.dragging && std::abs(dy) >= kDragStart) {
            d.dragging = true;
            // The row the finger came down on lets go without a click.
            for (auto it = holds_.begin(); it != holds_.end();) {
                engine::Selectable* control = it->control.get();
                bool inList = false;
                // A control removed meanwhile is null, so the loop ends at once and its hold stays
                // until the pointer comes up.
                for (const engine::UIElement* up = control; up && !inList; up = up->parent()) inList = up == list;
                if (it->pointer == pointer && inList) {
                    // Dropping the hold along with the cancel keeps PointerUp from releasing the
                    // control, which would count as a click.
                    control->Cancel();
                    it = holds_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (d.dragging && list->maxScrollPixels() > 0)
            list->SetScrollPosition((d.startPixels - dy) / list->maxScrollPixels());
    }
    // Runs after the list drags, so a slider whose hold was just dropped no longer follows the
    // pointer.
    for (const Hold& h : holds_)
        if (h.pointer == pointer)
            if (auto* slider = dynamic_cast<engine::Slider*>(h.control.get()); slider && slider->IsInteractable())
                Drag(*slider, ui.ToCanvas(at));
}

void UiInput::PointerUp(int pointer) {
    std::erase_if(drags_, [pointer](const ListDrag& d) { return d.pointer == pointer; });
    // Taken out first: a click handler may press or remove controls itself.
    std::vector<Hold> released;
    for (auto it = holds_.begin(); it != holds_.end();) {
        if (it->pointer == pointer) {
            released.push_back(std::move(*it));
            it = holds_.erase(it);
        } else {
            ++it;
        }
    }
    for (Hold& h : released)
        if (engine::Selectable* control = h.control.get()) control->Release();  // empty: removed while held
}

void UiInput::Scroll(glm::vec2 at, float steps) {
    engine::UIRoot& ui = engine::UIRoot::Of(app_);
    engine::ScrollList* list = ListAt(ui.root(), ui.ToCanvas(at));
    if (!list || list->maxScrollPixels() <= 0) return;
    // A wheel step up brings one row more of the top into view.
    const float pixels = list->scrollPixels() - steps * (list->rowHeight + list->spacing);
    // SetScrollPosition takes a fraction of the maximum, hence the check for zero above. From 120
    // pixels, with rows of 40 and spacing 10, one step up leads to 70.
    list->SetScrollPosition(pixels / list->maxScrollPixels());
}

void UiInput::Type() {
    engine::InputField* field = focusedField();
    if (!field) return;
    if (!field->IsInteractable()) {  // hidden or greyed out while typing
        field->EndEdit();
        return;
    }
    engine::Input& input = engine::Input::Of(app_);
    // Text goes in before the keys are looked at, so characters arriving in the same frame as
    // Enter are part of what is submitted.
    if (!input.inputString().empty()) field->Type(input.inputString());
    if (input.GetKeyDown(engine::KeyCode::Backspace)) field->Backspace();
    if (input.GetKeyDown(engine::KeyCode::Return)) field->Submit();
    else if (input.GetKeyDown(engine::KeyCode::Escape)) field->EndEdit();
}

}  // namespace render
