#pragma once
#include <string>
#include <vector>

#include "engine/core/AppLocal.h"
#include "engine/core/Event.h"

namespace game {

// One line of the match's chat box: rich text (names in their team colour, bold) that
// lives 30 seconds.
struct ChatMessage {
    std::string text;
    float time = 0;  // seconds left
};

// The chat box's lines of this client: at most five, each for 30 seconds, newest last.
// Each client keeps its own; the lines arrive in the order of the calls and events.
class ChatLog {
public:
    static constexpr size_t kMaxLines = 5;
    static constexpr float kLineSeconds = 30;

    static const std::vector<ChatMessage>& ChatMessages() { return *lines_; }
    static void AddChatLine(const std::string& markup);  // the oldest goes past five
    static void DeleteFirstLine();
    // Ages every line by the frame time; lines past their time go.
    static void Age(float seconds);
    static void Clear();

    // After every change: the chat box redraws.
    static inline engine::AppLocal<engine::Event<>> Changed;

private:
    static inline engine::AppLocal<std::vector<ChatMessage>> lines_;
};

}  // namespace game
