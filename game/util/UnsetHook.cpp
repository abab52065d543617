/*
 * Writes a debug line the first time a hook name is reported in the current App, and does nothing
 * when no App is current.
 */
#include "game/util/UnsetHook.h"

#include <set>
#include <string>

#include "engine/core/App.h"
#include "engine/core/AppLocal.h"
#include "engine/core/DebugLog.h"

namespace game {

namespace {
engine::AppLocal<std::set<std::string, std::less<>>> reported;
}

void LogUnsetHook(std::string_view name) {
    engine::App* app = engine::App::Current();
    if (!app) return;
    auto& seen = reported.in(*app);
    if (seen.contains(name)) return;
    seen.emplace(name);
    app->log().Debug("hook " + std::string(name) + " is not set");
}

}  // namespace game
