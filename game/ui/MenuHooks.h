#pragma once
#include <functional>

#include "engine/core/AppLocal.h"

namespace engine {
class GameObject;
}

namespace game {

// Where the menu screens call into parts of the game that come later (ads, analytics, the
// shop's menu character, cloud progress). Each does nothing until its owner sets it.
struct MenuHooks {
    // Ads: before a screen change the player asked for.
    std::function<void()> showInterstitial;
    // Analytics: the coin balance each time the main menu is shown.
    std::function<void(int balance)> logCurrencyBalance;
    // Profile: a snapshot of the progress after the name changed.
    std::function<void()> takeProgressSnapshot;
    // Shop: makes sure the selected character stands in the menu; while it is empty the
    // main menu puts a greybox stand-in there.
    std::function<void()> createMenuPlayer;

    static MenuHooks& Get() { return slot_.get(); }

private:
    static inline engine::AppLocal<MenuHooks> slot_;
};

}  // namespace game
