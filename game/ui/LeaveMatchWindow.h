#pragma once
#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"

namespace engine {
class Panel;
}

namespace game {

// The small window that asks before a match is left: the leave key (Esc) opens it, Yes
// goes back to the main menu, No or the key again closes it. One key press never drops
// the player out of a match. Lives in the map scene.
class LeaveMatchWindow : public engine::Component {
public:
    static inline engine::OneOfAKind<LeaveMatchWindow> instance;

    void Awake() override;
    void OnDestroy() override { instance.Release(this); }

    bool shown() const;
    void Toggle();  // the leave key
    void Show();
    void Hide();
    void Leave();   // Yes

private:
    engine::Panel* window_ = nullptr;
};

}  // namespace game
