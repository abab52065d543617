/*
 * Turns script text into a list of commands sorted by time and hands each one, when due, to the
 * handler registered under its name. Handlers must be registered before Load, which refuses
 * unknown names; Run relies on that check when it looks a handler up. Load replaces the list only
 * if the whole text is good, and Run moves through it with next_, which stays put while a command
 * has to wait.
 */
#include "game/client/HeadlessScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/util/ContentPath.h"

namespace game {

// Registering a name again replaces its handler and usage, also for commands already loaded, since
// Run looks them up by name.
void HeadlessScript::Register(const std::string& name, Handler handler, std::string usage) {
    handlers_[name] = {std::move(handler), std::move(usage)};
}

namespace {
// The whole word must be a finite number of zero or more: "1.5s", "-1" and "inf" are refused.
bool ParseSeconds(const std::string& word, double& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0;
}
}  // namespace

bool HeadlessScript::Load(const std::string& text, std::vector<std::string>& errors) {
    std::vector<Command> parsed;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // The caller's list may already hold errors, so success is judged by whether it has grown.
    const size_t errorsBefore = errors.size();
    while (std::getline(in, raw)) {
        ++lineNo;
        // Without a '#', find gives npos and substr keeps the whole line.
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;  // blank or comment
        Command c;
        c.line = lineNo;
        c.text = raw;
        if (!ParseSeconds(first, c.atSeconds)) {
            errors.push_back("script line " + std::to_string(lineNo) + ": '" + first +
                             "' is not a time in seconds: " + raw);
            continue;
        }
        if (!(words >> c.name)) {
            errors.push_back("script line " + std::to_string(lineNo) + ": no command after the time");
            continue;
        }
        if (!Knows(c.name)) {
            errors.push_back("script line " + std::to_string(lineNo) + ": unknown command '" + c.name + "'");
            continue;
        }
        std::string arg;
        while (words >> arg) c.args.push_back(arg);
        parsed.push_back(std::move(c));
    }
    if (errors.size() != errorsBefore) return false;
    // Commands run in time order; equal times keep the file order.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const Command& a, const Command& b) { return a.atSeconds < b.atSeconds; });
    // Reached only without errors, so a failed load leaves the earlier script and its position as
    // they were.
    commands_ = std::move(parsed);
    next_ = 0;
    return true;
}

bool HeadlessScript::LoadFile(const std::string& path, std::vector<std::string>& errors) {
    std::string text, error;
    if (!engine::ReadTextFile(path, text, error)) {
        errors.push_back("script: " + error);
        return false;
    }
    return Load(text, errors);
}

// One call can run several due commands. The small slack absorbs rounding in a summed clock: ten
// steps of 0.1 add up to just under 1, yet a command at 1 still runs.
void HeadlessScript::Run(double nowSeconds, std::vector<std::string>& errors) {
    // In order: a command that must wait holds back the ones after it.
    while (next_ < commands_.size() && commands_[next_].atSeconds <= nowSeconds + 1e-9) {
        const Command& c = commands_[next_];
        std::string error;
        bool done = handlers_.at(c.name).handler(c, error);
        if (!error.empty()) {
            const std::string& usage = handlers_.at(c.name).usage;
            errors.push_back("script line " + std::to_string(c.line) + ": " + error +
                             (usage.empty() ? "" : " (usage: " + usage + ")"));
            // An error overrides the handler's answer, so a command that can never run does not
            // block those behind it.
            done = true;
        }
        if (!done) return;
        ++next_;
    }
}

}  // namespace game
