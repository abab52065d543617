#pragma once
#include <functional>
#include <string>

#include "engine/core/AppLocal.h"

namespace game {

class BotController;

// Where the zombies tell parts above them what happened. Each does nothing until its owner
// sets it.
struct EnemyHooks {
    // Each sound a zombie makes (its voice, a strike, its death cry), as it plays.
    std::function<void(BotController&, const std::string& sound)> playSound;
    // The text of the player's language for a key, or empty to keep the built-in English.
    std::function<std::string(const std::string& key)> text;

    static std::string Text(const std::string& key, const std::string& english) {
        const auto& lookup = Get().text;
        std::string s = lookup ? lookup(key) : std::string();
        return s.empty() ? english : s;
    }

    static EnemyHooks& Get() { return slot_.get(); }

private:
    static inline engine::AppLocal<EnemyHooks> slot_;
};

}  // namespace game
