/*
 * Collects keyboard, mouse, touch and text events in pending fields and hands them over in one
 * step per frame. The feeding calls write only pending state; Refresh copies it to the fields the
 * reading calls use and clears the edges, motion, scroll and text. Held keys, held buttons and the
 * pointer position stay pending, since they last across frames. Touch events are queued in arrival
 * order and replayed by LatchTouches, which may keep some back for a later frame. The movement
 * axes are stepped last because they read the keys just latched.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"

namespace engine {

// Edges come from comparing with held, so setting the same state twice adds none. A press and
// release between two latches leaves down and up both true with held false, so the short press
// still shows for one frame.
template <size_t N>
void Input::Buttons<N>::Set(size_t i, bool pressed) {
    if (pressed && !held[i]) down[i] = true;
    if (!pressed && held[i]) up[i] = true;
    held[i] = pressed;
}

Input& Input::Of(App& app) {
    if (Input* existing = app.GetSystem<Input>()) return *existing;
    return app.AddSystem<Input>(app);
}

Input& Input::Get() { return Of(App::Get()); }

void Input::SetKey(KeyCode key, bool down) {
    // None and out-of-range codes stop here because Set indexes its arrays unchecked.
    if (key == KeyCode::None || key >= KeyCode::Count) return;
    pendingKeys_.Set(size_t(key), down);
}

void Input::SetMousePosition(glm::vec2 screenPixels) {
    // A NaN stored as the position would spread into the next difference and so into the delta.
    if (!std::isfinite(screenPixels.x) || !std::isfinite(screenPixels.y)) return;
    // The first position only places the pointer: it did not travel from the corner.
    if (mouseSeen_) pendingMouseDelta_ += screenPixels - pendingMousePosition_;
    // Movement adds up across calls: with the pointer at x 10, feeding 15 and then 12 gives a
    // delta of 5 - 3 = 2.
    pendingMousePosition_ = screenPixels;
    mouseSeen_ = true;
}

void Input::SetMouseButton(int button, bool down) {
    if (InRange(button)) pendingButtons_.Set(size_t(button), down);
}

void Input::AddScroll(glm::vec2 wheel) {
    if (std::isfinite(wheel.x) && std::isfinite(wheel.y)) pendingScroll_ += wheel;
}

void Input::TouchDown(int fingerId, glm::vec2 position) {
    pendingTouches_.push_back({TouchEventKind::Down, fingerId, position});
    // A repeated down must not list the finger twice, or ReleaseAll would queue two cancels for
    // it.
    if (std::find(fingersDown_.begin(), fingersDown_.end(), fingerId) == fingersDown_.end())
        fingersDown_.push_back(fingerId);
}

void Input::TouchMove(int fingerId, glm::vec2 position) {
    pendingTouches_.push_back({TouchEventKind::Move, fingerId, position});
}

void Input::TouchUp(int fingerId, glm::vec2 position) {
    pendingTouches_.push_back({TouchEventKind::Up, fingerId, position});
    std::erase(fingersDown_, fingerId);
}

void Input::TouchCancel(int fingerId) {
    pendingTouches_.push_back({TouchEventKind::Cancel, fingerId, {}});
    std::erase(fingersDown_, fingerId);
}

void Input::AddText(std::string_view utf8) { pendingText_.append(utf8); }

void Input::ReleaseAll() {
    for (size_t i = 0; i < kKeyCount; ++i) pendingKeys_.Set(i, false);
    for (size_t i = 0; i < size_t(kMouseButtons); ++i) pendingButtons_.Set(i, false);
    // Iterates over a copy because TouchCancel erases from fingersDown_.
    for (int finger : std::vector<int>(fingersDown_)) TouchCancel(finger);
}

void Input::Refresh() {
    const uint64_t frame = app_.time().frameCount;
    if (frame == latchedFrame_) return;
    latchedFrame_ = frame;

    // The whole struct is copied but only the edges are cleared: held must stay, as the next Set
    // compares against it.
    keys_ = pendingKeys_;
    pendingKeys_.down = {};
    pendingKeys_.up = {};

    mouse_.buttons = pendingButtons_;
    pendingButtons_.down = {};
    pendingButtons_.up = {};
    mouse_.position = pendingMousePosition_;
    mouse_.delta = pendingMouseDelta_;
    mouse_.scroll = pendingScroll_;
    pendingMouseDelta_ = pendingScroll_ = {0, 0};

    text_ = std::move(pendingText_);
    // A moved-from string has unspecified content, so it is cleared before new text is appended.
    pendingText_.clear();

    LatchTouches();
    StepKeyAxes(app_.time().unscaledDeltaTime);
}

void Input::LatchTouches() {
    // A finger that ended last frame is gone; the others stand still unless moved.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Runs parallel to touches_ by index. This holds because the replay below only appends to
    // touches_ and never removes or reorders.
    std::vector<glm::vec2> lastPositions;
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        lastPositions.push_back(t.position);
    }

    // A finger changes state at most once per frame: an end right after its start, or a
    // new start right after its end, waits for the next frame with everything after it.
    std::vector<TouchEvent> later;
    // Fingers with an event put off in this pass. Their later events must follow it, or a move
    // could overtake the down it belongs to.
    std::vector<int> waiting;
    for (const TouchEvent& e : pendingTouches_) {
        if (std::find(waiting.begin(), waiting.end(), e.fingerId) != waiting.end()) {
            later.push_back(e);
            continue;
        }
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        Touch* t = it == touches_.end() ? nullptr : &*it;
        // Ended touches from the previous frame were erased above, so this can only be an end
        // applied in this pass. Example: down, up, down fed between two frames gives Began, then
        // Ended, then, once the old touch is erased, Began again.
        const bool endedNow = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
        const bool wait = endedNow || (t && t->phase == TouchPhase::Began &&
                                        (e.kind == TouchEventKind::Up || e.kind == TouchEventKind::Cancel));
        if (wait) {
            waiting.push_back(e.fingerId);
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
            case TouchEventKind::Down:
                if (!t) touches_.push_back({e.fingerId, TouchPhase::Began, e.position, {0, 0}});
                else t->position = e.position;  // a second down for a held finger moves it
                break;
            case TouchEventKind::Move:
                if (t) t->position = e.position;  // a finger never seen down is ignored
                break;
            case TouchEventKind::Up:
                if (t) {
                    t->phase = TouchPhase::Ended;
                    t->position = e.position;
                }
                break;
            case TouchEventKind::Cancel:
                if (t) t->phase = TouchPhase::Canceled;
                break;
        }
    }
    // Held-back events go to the front of the queue, ahead of whatever is fed before the next
    // latch.
    pendingTouches_ = std::move(later);

    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        if (i >= lastPositions.size()) continue;  // came down this frame: no movement yet
        t.deltaPosition = t.position - lastPositions[i];
        // Only a Stationary touch turns into Moved; one that ended keeps its phase but still gets
        // its last delta.
        if (t.phase == TouchPhase::Stationary && t.deltaPosition != glm::vec2(0)) t.phase = TouchPhase::Moved;
    }
}

const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::anyKey() const {
    return std::any_of(keys_.held.begin(), keys_.held.end(), [](bool b) { return b; });
}

bool Input::anyKeyDown() const {
    return std::any_of(keys_.down.begin(), keys_.down.end(), [](bool b) { return b; });
}

// Opposite keys cancel out to 0, and holding both keys of one direction still counts as 1.
float Input::KeyAxis(KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) const {
    const bool p = GetKey(plus) || GetKey(plusAlt);
    const bool m = GetKey(minus) || GetKey(minusAlt);
    return float(p) - float(m);
}

void Input::StepKeyAxes(double seconds) {
    const glm::vec2 target{GetAxisRaw("Horizontal"), GetAxisRaw("Vertical")};
    // A negative frame time counts as zero, so an axis cannot step away from its target.
    const float step = float(std::max(0.0, seconds)) * keyAxisRatePerSecond;
    for (int i = 0; i < 2; ++i) {
        float& v = keyAxes_[i];
        if (target[i] * v < 0) v = 0;  // reversing starts from the middle, not from the far side
        // min and max stop the step at the target. At rate 3 and 0.1 s the step is 0.3: 0.9 with
        // the keys released falls to 0.6, while 0.9 with the opposite key held restarts at 0 and
        // reaches -0.3.
        v = v < target[i] ? std::min(v + step, target[i]) : std::max(v - step, target[i]);
    }
}

float Input::GetAxisRaw(std::string_view name) const {
    if (name == "Horizontal") return KeyAxis(axisKeys.right, KeyCode::RightArrow, axisKeys.left, KeyCode::LeftArrow);
    if (name == "Vertical") return KeyAxis(axisKeys.forward, KeyCode::UpArrow, axisKeys.back, KeyCode::DownArrow);
    // Mouse axes have no smoothing, so they and unknown names share the GetAxis path.
    return GetAxis(name);
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Horizontal") return keyAxes_.x;
    if (name == "Vertical") return keyAxes_.y;
    if (name == "Mouse X") return mouse_.delta.x * mouseAxisPerPixel;
    // Screen y grows downward, hence the sign: 10 pixels up is a delta of -10 and reads 1 at 0.1
    // per pixel.
    if (name == "Mouse Y") return -mouse_.delta.y * mouseAxisPerPixel;
    return 0;
}

}  // namespace engine
