#pragma once
#include <deque>
#include <string>
#include <vector>

namespace engine {

// Development diagnostics of one App: plain text lines, kept in order (the headless
// report lists them) and written to the process log with the App's name.
class DebugLog {
public:
    explicit DebugLog(std::string appName) : appName_(std::move(appName)) {}

    void Debug(const std::string& line);    // diagnostics ("JoinedRoom ")
    void Warning(const std::string& line);  // something was refused or dropped
    void Error(const std::string& line);    // something failed

    const std::deque<std::string>& lines() const { return lines_; }
    std::vector<std::string> errors() const { return {errors_.begin(), errors_.end()}; }
    bool Contains(const std::string& text) const;  // any line holding the text
    void SetMaxLines(size_t n) { maxLines_ = n; }

private:
    void Keep(std::deque<std::string>& list, const std::string& line);
    std::string appName_;
    std::deque<std::string> lines_;
    std::deque<std::string> errors_;
    size_t maxLines_ = 4000;
};

// Debug line on the current App's log (or the process log when there is no App).
void LogDebug(const std::string& line);
void LogWarning(const std::string& line);
void LogError(const std::string& line);

}  // namespace engine
