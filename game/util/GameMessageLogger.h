#pragma once
#include <string>
#include <vector>

#include "engine/core/AppLocal.h"

namespace game {

// The in-game message line: one line at a time, shown for 3 seconds. Limits and refusals
// during a match are told to the player here. Every line is also kept in order for the
// headless report.
class GameMessageLogger {
public:
    static constexpr double kShowSeconds = 3.0;

    static void LogMessage(const std::string& text);
    // The line on screen now ("" when it has timed out).
    static std::string CurrentLine();
    static const std::vector<std::string>& History();

private:
    struct State {
        std::string line;
        double shownAt = -1;
        std::vector<std::string> history;
    };
    static inline engine::AppLocal<State> state_;
};

}  // namespace game
