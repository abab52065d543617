/*
 * Builds a three-button rating prompt in Awake and decides in Start whether this run of the menu
 * shows it. Start passes a chain of checks (store, screen, the player's earlier refusal), then
 * counts the launch and asks MenuPromptRules. The count and the refusal live in the settings
 * store, so they carry over between runs.
 */
#include "game/ui/ReviewGameWidget.h"

#include "engine/core/App.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/economy/DataModel.h"
#include "game/services/LinkOpener.h"
#include "game/services/MenuPromptRules.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenManager.h"

namespace game {

using engine::UILayout;

void ReviewGameWidget::Awake() {
    engine::Panel& root = gameObject().AddComponent<engine::UIView>("ReviewGameWidget")->panel();
    window = MenuWidgets::AddWindow(root, "rate_window", UILayout::At({0.5f, 0.5f}, {0, 0}, {640, 260}));
    MenuWidgets::Localize(gameObject(), *MenuWidgets::AddLabel(*window, "rate_text", "Do you like the game? Rate it!",
                                                               UILayout::At({0.5f, 0}, {0, 70}, {600, 60}), 30),
                          "rate_prompt");
    // One entry per button; the member function pointer lets a single loop wire all three, and x
    // is the offset from the window's bottom centre.
    struct Choice {
        const char* id;
        const char* caption;
        const char* key;
        void (ReviewGameWidget::*handler)();
        float x;
    };
    for (const Choice& c : {Choice{"rate_yes", "Rate", "rate_app", &ReviewGameWidget::OnBtnYes, -200},
                            Choice{"rate_later", "Later", "later", &ReviewGameWidget::OnBtnLater, 0},
                            Choice{"rate_never", "Never", "never", &ReviewGameWidget::OnBtnNever, 200}}) {
        auto* b = MenuWidgets::AddButton(*window, c.id, c.caption, UILayout::At({0.5f, 1}, {c.x, -50}, {180, 60}));
        MenuWidgets::Localize(gameObject(), b->label(), c.key);
        b->onClick += [this, handler = c.handler] { (this->*handler)(); };
    }
}

// Empty when there is no DataModel or no address for the platform; Start then keeps the window
// hidden.
std::string ReviewGameWidget::StorePage() const {
    DataModel* dm = DataModel::instance.get();
    if (!dm) return {};
    return *DataModel::isIOS ? dm->gameUrlIOS : dm->gameUrlAndroid;
}

void ReviewGameWidget::Start() {
    DataModel* dm = DataModel::instance.get();
    if (!dm || (dm->storeType != StoreType::GooglePlay && dm->storeType != StoreType::IOS_AppStore)) return;
    ScreenManager* m = ScreenManager::instance.get();
    // Reads the current screen, so ScreenManager's Awake must already have run.
    if (!m || !m->IsINMainMenu()) return;
    engine::SettingsStore& store = app().store();
    if (store.GetInt("NeverAskRate", 0) == 1) return;
    const int launches = store.GetInt("MenuLaunchesCount", 0) + 1;
    // Saved before the decision, so a launch that shows no prompt still counts towards the period,
    // while one that returned above does not.
    store.SetInt("MenuLaunchesCount", launches);
    store.Save();
    window->SetVisible(MenuPromptRules::ShouldAskRating(launches, askingLaunchPeriod) && !StorePage().empty());
    if (window->visible()) window->SetAsLastSibling();
}

void ReviewGameWidget::OnBtnYes() {
    window->SetVisible(false);
    LinkOpener::Open(StorePage());
}

void ReviewGameWidget::OnBtnLater() { window->SetVisible(false); }

// Saved at once, since Start reads this value to end its work early on later launches.
void ReviewGameWidget::OnBtnNever() {
    app().store().SetInt("NeverAskRate", 1);
    app().store().Save();
    window->SetVisible(false);
}

}  // namespace game
