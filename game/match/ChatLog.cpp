/*
 * Keeps this client's chat lines oldest first, trimming them by count when one is added and by age
 * in Age.
 */
#include "game/match/ChatLog.h"

namespace game {

void ChatLog::AddChatLine(const std::string& markup) {
    lines_->push_back({markup, kLineSeconds});
    if (lines_->size() > kMaxLines) DeleteFirstLine();
    Changed->Invoke();
}

void ChatLog::DeleteFirstLine() {
    if (!lines_->empty()) lines_->erase(lines_->begin());
}

void ChatLog::Age(float seconds) {
    bool changed = false;
    std::vector<ChatMessage>& lines = *lines_;
    // Walks from the back so that erasing a line does not shift the ones still to be visited.
    for (size_t i = lines.size(); i-- > 0;) {
        lines[i].time -= seconds;
        if (lines[i].time < 0) {
            lines.erase(lines.begin() + long(i));
            changed = true;
        }
    }
    if (changed) Changed->Invoke();
}

void ChatLog::Clear() {
    if (lines_->empty()) return;
    lines_->clear();
    Changed->Invoke();
}

}  // namespace game
