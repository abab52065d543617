/*
 * Keeps the latest message, its time and the full history in per-App state; logging replaces the
 * line at once, and readers work out expiry themselves.
 */
#include "game/util/GameMessageLogger.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"

namespace game {

void GameMessageLogger::LogMessage(const std::string& text) {
    engine::App& app = engine::App::Get();
    State& s = state_.get();
    s.line = text;
    s.shownAt = app.time().realtimeSinceStartup;
    s.history.push_back(text);
    app.log().Debug("Message: " + text);
}

std::string GameMessageLogger::CurrentLine() {
    engine::App& app = engine::App::Get();
    const State& s = state_.get();
    // A negative shownAt means nothing was logged yet; at exactly 3 seconds the line still shows.
    if (s.shownAt < 0 || app.time().realtimeSinceStartup - s.shownAt > kShowSeconds) return "";
    return s.line;
}

const std::vector<std::string>& GameMessageLogger::History() { return state_.get().history; }

}  // namespace game
