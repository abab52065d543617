#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/AppSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class App;

// The keyboard, mouse, touches and typed text one App sees. The window (or a script, or a
// test) feeds what happens between frames; at the start of the next frame the state is
// latched, so every reader in a frame sees the same keys and fingers and each "down" or
// "up" edge lasts exactly one frame. Positions are screen pixels, origin top-left, y down
// (as the UI canvas counts).
class Input : public AppSystem {
public:
    static Input& Of(App& app);  // made on first use
    static Input& Get();         // of the current App

    explicit Input(App& app) : app_(app) {}

    // --- Feeding: seen from the next frame on.
    void SetKey(KeyCode key, bool down);  // a repeated down (key auto-repeat) is no new press
    void SetMousePosition(glm::vec2 screenPixels);
    void SetMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle; others ignored
    void AddScroll(glm::vec2 wheel);             // wheel steps, y up
    void TouchDown(int fingerId, glm::vec2 position);
    void TouchMove(int fingerId, glm::vec2 position);
    void TouchUp(int fingerId, glm::vec2 position);
    void TouchCancel(int fingerId);
    void AddText(std::string_view utf8);  // characters typed (already composed by the system)
    // The window lost focus: whatever is held comes up, fingers are cancelled.
    void ReleaseAll();

    // Latches what was fed since the last frame; once per App frame, further calls in the
    // same frame do nothing. BeginFrame calls it; a system that reads input in its own
    // BeginFrame calls it first so that the order of the systems does not matter.
    void Refresh();
    void BeginFrame() override { Refresh(); }

    // --- Reading, during a frame.
    bool GetKey(KeyCode key) const { return key < KeyCode::Count && keys_.held[size_t(key)]; }
    bool GetKeyDown(KeyCode key) const { return key < KeyCode::Count && keys_.down[size_t(key)]; }
    bool GetKeyUp(KeyCode key) const { return key < KeyCode::Count && keys_.up[size_t(key)]; }
    bool anyKey() const;
    bool anyKeyDown() const;

    static constexpr int kMouseButtons = 3;
    // While locked (the game asks for it in a match) the window hides the cursor and keeps
    // it in place; mouse motion still arrives, as movement of an unbounded pointer.
    void SetPointerLocked(bool locked) { pointerLocked_ = locked; }
    bool pointerLocked() const { return pointerLocked_; }
    // The pointer as fed so far (this frame's position once the frame starts).
    glm::vec2 pendingMousePosition() const { return pendingMousePosition_; }
    glm::vec2 mousePosition() const { return mouse_.position; }
    glm::vec2 mouseDelta() const { return mouse_.delta; }  // moved since the previous frame
    glm::vec2 mouseScrollDelta() const { return mouse_.scroll; }
    bool GetMouseButton(int button) const { return InRange(button) && mouse_.buttons.held[size_t(button)]; }
    bool GetMouseButtonDown(int button) const { return InRange(button) && mouse_.buttons.down[size_t(button)]; }
    bool GetMouseButtonUp(int button) const { return InRange(button) && mouse_.buttons.up[size_t(button)]; }

    // In the order the fingers came down.
    const std::vector<Touch>& touches() const { return touches_; }
    size_t touchCount() const { return touches_.size(); }
    const Touch* FindTouch(int fingerId) const;

    const std::string& inputString() const { return text_; }  // typed this frame, UTF-8

    // "Horizontal" (D/Right minus A/Left) and "Vertical" (W/Up minus S/Down) move toward
    // the keys' -1..1 at keyAxisRatePerSecond and snap to 0 when reversed; "Mouse X" and
    // "Mouse Y" are this frame's mouse movement times mouseAxisPerPixel, y up. Unknown
    // names read 0.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;  // the keys' -1, 0 or 1, no smoothing
    float keyAxisRatePerSecond = 3;
    // The keys of the two movement axes (the arrows always work too); the game rebinds them.
    struct AxisKeys {
        KeyCode right = KeyCode::D, left = KeyCode::A, forward = KeyCode::W, back = KeyCode::S;
    };
    AxisKeys axisKeys;
    float mouseAxisPerPixel = 0.1f;

private:
    template <size_t N>
    struct Buttons {
        std::array<bool, N> held{}, down{}, up{};
        void Set(size_t i, bool pressed);
    };
    struct Mouse {
        glm::vec2 position{0}, delta{0}, scroll{0};
        Buttons<kMouseButtons> buttons;
    };
    enum class TouchEventKind : uint8_t { Down, Move, Up, Cancel };
    struct TouchEvent {
        TouchEventKind kind;
        int fingerId;
        glm::vec2 position;
    };

    static bool InRange(int button) { return button >= 0 && button < kMouseButtons; }
    float KeyAxis(KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) const;
    void LatchTouches();
    void StepKeyAxes(double seconds);

    App& app_;
    uint64_t latchedFrame_ = 0;

    // What was fed since the last latch.
    Buttons<kKeyCount> pendingKeys_;
    Buttons<kMouseButtons> pendingButtons_;
    glm::vec2 pendingMousePosition_{0}, pendingMouseDelta_{0}, pendingScroll_{0};
    bool mouseSeen_ = false;
    std::vector<TouchEvent> pendingTouches_;
    std::vector<int> fingersDown_;  // as fed, for ReleaseAll
    std::string pendingText_;

    // What this frame reads.
    Buttons<kKeyCount> keys_;
    Mouse mouse_;
    bool pointerLocked_ = false;
    std::vector<Touch> touches_;
    std::string text_;
    glm::vec2 keyAxes_{0};  // smoothed Horizontal, Vertical
};

}  // namespace engine
