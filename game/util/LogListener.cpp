#include "game/util/LogListener.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"

namespace game {

void LogListener::OnEnable() {
    // Only lines logged while enabled count.
    const auto& lines = app().log().lines();
    lastSeen_ = lines.empty() ? nullptr : &lines.back();
}

void LogListener::Collect() {
    const auto& lines = app().log().lines();
    // When the last line read is gone, more lines came than the log keeps: take them all.
    size_t next = 0;
    for (size_t i = lines.size(); lastSeen_ && i-- > 0;)
        if (&lines[i] == lastSeen_) {
            next = i + 1;
            break;
        }
    for (size_t i = next; i < lines.size(); ++i) HandleLog(lines[i]);
    if (!lines.empty()) lastSeen_ = &lines.back();
}

void LogListener::HandleLog(const std::string& line) {
    logStr += "\n" + line;
    output = line;
    if (engine::Label* label = log.get()) label->text = logStr;
}

void LogListener::CleanLog() {
    logStr.clear();
    output.clear();
    if (engine::Label* label = log.get()) label->text.clear();
}

}  // namespace game
