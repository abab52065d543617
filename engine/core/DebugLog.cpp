/*
 * Keeps the latest lines of one App in memory and sends each to spdlog under the App's name.
 * Errors enter two lists that are trimmed separately, so an error can outlast its copy among the
 * general lines. Without a current App, the free functions write to spdlog alone.
 */
#include "engine/core/DebugLog.h"

#include <spdlog/spdlog.h>

#include "engine/core/App.h"

namespace engine {

void DebugLog::Keep(std::deque<std::string>& list, const std::string& line) {
    // With a limit of 3, a fourth line pushes out the first.
    list.push_back(line);
    while (list.size() > maxLines_) list.pop_front();
}

void DebugLog::Debug(const std::string& line) {
    Keep(lines_, line);
    spdlog::debug("[{}] {}", appName_, line);
}

void DebugLog::Warning(const std::string& line) {
    Keep(lines_, line);
    spdlog::warn("[{}] {}", appName_, line);
}

void DebugLog::Error(const std::string& line) {
    Keep(lines_, line);
    Keep(errors_, line);
    spdlog::error("[{}] {}", appName_, line);
}

// Sees only lines not yet trimmed away.
bool DebugLog::Contains(const std::string& text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void LogDebug(const std::string& line) {
    if (App* app = App::Current()) app->log().Debug(line);
    else spdlog::debug("{}", line);
}

void LogWarning(const std::string& line) {
    if (App* app = App::Current()) app->log().Warning(line);
    else spdlog::warn("{}", line);
}

void LogError(const std::string& line) {
    if (App* app = App::Current()) app->log().Error(line);
    else spdlog::error("{}", line);
}

}  // namespace engine
