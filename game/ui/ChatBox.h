#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"

namespace engine {
class Button;
class InputField;
class Panel;
}  // namespace engine

namespace game {

class ChatController;

// The chat box of the in-game window: the last five lines, names in their team colour and
// bold, and the field our player types into (Enter opens it, Enter sends, Esc cancels; the
// Chat button does the same by touch).
class ChatBox : public engine::Component {
public:
    static inline engine::OneOfAKind<ChatBox> instance;
    static constexpr float kLineHeight = 28;

    engine::Panel* box = nullptr;
    engine::InputField* field = nullptr;
    engine::Button* chatButton = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OpenKeyboard();
    void Cancel();
    void Confirm(const std::string& text);  // sends and closes
    bool typing() const;
    // The chat took this frame's Esc or Enter (the leave window leaves it alone).
    bool closedThisFrame() const;
    void SetChatText();  // rebuilds the lines from the chat log

private:
    ChatController* OurChat() const;
    uint64_t closedOnFrame_ = 0;
    engine::EventSubscriptions subscriptions_;
};

}  // namespace game
