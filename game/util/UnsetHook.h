#pragma once
#include <string_view>

namespace game {

// A hook a feature owns was wanted and nothing had set it: says so on the debug log, once
// per hook and App, so a missing wire is visible without flooding the log every frame.
void LogUnsetHook(std::string_view name);

}  // namespace game
