/*
 * Builds the inventory window in code and runs it. Awake creates the controls, Start asks the
 * arena whether the map offers an inventory, and Update ties the call button and the window to our
 * character being alive. The tabs are built when the window is first opened, and picking one fills
 * the list with the items the arena allows. A click on a bought item goes to the character's
 * PlayerInventoryManager, and an accepted request starts a timed lock and closes the window.
 */
#include "game/ui/InventoryWidget.h"

#include "engine/core/App.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UIView.h"
#include "game/character/Characters.h"
#include "game/economy/InvItemsPrefabDatabase.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/match/GameMode.h"
#include "game/match/MatchContext.h"
#include "game/sandbox/PlayerInventoryManager.h"
#include "game/ui/InventoryItemButton.h"
#include "game/ui/LocalizationManager.h"
#include "game/util/GameMessageLogger.h"

namespace game {

namespace {

// Null both while we have no character and when the character has no such component; OnItemClick
// then gives up quietly.
PlayerInventoryManager* OurManager() {
    CharacterMotor* me = OurCharacter();
    return me ? me->gameObject().GetComponent<PlayerInventoryManager>() : nullptr;
}

}  // namespace

void InventoryWidget::Awake() {
    // Set before the claim can return early, because Start uses match_ without checking it.
    match_ = &MatchContext::Of(app());
    if (!instance.Claim(this)) return;
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("Inventory");
    engine::Panel& root = view->panel();

    mainCallBtn = root.Add<engine::Button>("inventory", LocalizationManager::Text("inventory"));
    mainCallBtn->layout = engine::UILayout::At({0, 0}, {110, 150}, {180, 56});
    mainCallBtn->onClick += [this] { Show(); };

    window = root.Add<engine::Panel>("inventory_window");
    window->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {900, 560});
    window->color = {0.09f, 0.1f, 0.13f, 1};
    auto* title = window->Add<engine::Label>("inventory_title", LocalizationManager::Text("inventory"));
    title->layout = engine::UILayout::At({0, 0}, {24, 20}, {300, 48});
    title->alignment = engine::TextAlignment::MiddleLeft;
    title->fontSize = 30;
    auto* close = window->Add<engine::Button>("inventory_close", LocalizationManager::Text("close"));
    close->layout = engine::UILayout::At({1, 0}, {-20, 20}, {150, 48});
    close->onClick += [this] { CloseWidget(); };
    categoriesTabsContainer = window->Add<engine::Panel>("inventory_tabs");
    categoriesTabsContainer->layout = {{0, 0}, {1, 0}, {0, 0}, {20, 84}, {-40, 56}};
    itemsContainer = window->Add<engine::ScrollList>("inventory_items");
    itemsContainer->layout = engine::UILayout::Fill(20, 156, 20, 20);
    itemsContainer->columns = 4;
    itemsContainer->rowHeight = 64;
    itemsContainer->spacing = 8;
    loadingLockPanel = window->Add<engine::Panel>("inventory_lock");
    // Added after the tabs and the list so that it lies over them and fills the window.
    loadingLockPanel->layout = engine::UILayout::Fill();
    loadingLockPanel->color = {0.05f, 0.05f, 0.07f, 1};
    auto* wait = loadingLockPanel->Add<engine::Label>("inventory_wait", LocalizationManager::Text("placing"));
    wait->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {400, 60});
    wait->alignment = engine::TextAlignment::MiddleCenter;
    loadingLockPanel->SetVisible(false);
    window->SetVisible(false);

    // Start leaves the call button hidden in battle royale, and this event brings it up. The
    // handler captures this, so OnDestroy has to clear the subscription.
    subscriptions_.Add(*GameController::BattleRoyaleStarted, [this] {
        if (available_) ShowInventoryCallBtn(true);
    });
}

void InventoryWidget::Start() {
    ArenaScript* arena = match_->arena();
    // Zero means no inventory; any other count, a negative one included, makes it available. A map
    // without an arena has none.
    available_ = arena && arena->maxInvObjectsCount != 0;
    CloseWidget();
    ShowInventoryCallBtn(available_ && !IsBattleRoyale(*CurrentGameMode));
}

void InventoryWidget::OnDestroy() {
    subscriptions_.Clear();
    instance.Release(this);
}

void InventoryWidget::Update() {
    // Nothing to place with before our character is in the match, or while it is dead.
    CharacterMotor* me = OurCharacter();
    const bool canPlace = me && me->IsAlive();
    if (!canPlace && isOpen()) CloseWidget();
    // Touches the button only while it is wanted, so one hidden through
    // ShowInventoryCallBtn(false) is not brought back by a living character.
    if (mainCallBtn && available_ && callBtnWanted_) mainCallBtn->SetVisible(canPlace);
    // A negative lockUntil_ means no lock is running. The lock ends on the first frame at or past
    // its time.
    if (lockUntil_ >= 0 && app().time().timeSinceLevelLoad >= lockUntil_) HideLoadingLock();
}

bool InventoryWidget::isOpen() const { return window && window->visible(); }

void InventoryWidget::Show() {
    if (!window || !available_) return;
    if (isOpen()) return CloseWidget();
    // An empty defaultCategory means no tab has been made yet, so a build that found no database
    // or no allowed category is tried again at the next opening.
    if (!defaultCategory) BuildTabs();
    if (!shownCategory && defaultCategory) ShowCategory(*defaultCategory);
    window->SetVisible(true);
    // Over every other control of the match while it is open.
    if (auto* view = GetComponent<engine::UIView>()) view->panel().SetAsLastSibling();
}

void InventoryWidget::CloseWidget() {
    if (window) window->SetVisible(false);
}

void InventoryWidget::ShowInventoryCallBtn(bool show) {
    // The wish is kept apart from the visibility so that Update can hide the button while the
    // character is dead and show it again later.
    callBtnWanted_ = show;
    if (mainCallBtn) mainCallBtn->SetVisible(show && available_);
}

void InventoryWidget::ShowAllInventoryWidgetUI(bool show) {
    ShowInventoryCallBtn(show);
    // Hiding takes the window away too, while showing brings back only the call button.
    if (!show) CloseWidget();
}

void InventoryWidget::BuildTabs() {
    InvItemsPrefabDatabase* db = InvItemsPrefabDatabase::instance.get();
    ArenaScript* arena = match_->arena();
    if (!db || !arena) return;
    categoriesTabsContainer->RemoveAllChildren();
    float x = 0;
    for (const InventoryCategoryData& category : db->InventoryCategories) {
        if (category.items.empty() || !arena->IsCategoryAllowed(ToString(category.categoryType))) continue;
        // The first category that passes the filter becomes the one shown at the first opening.
        if (!defaultCategory) defaultCategory = category.categoryType;
        const InventoryCategoryType type = category.categoryType;
        auto* tab = categoriesTabsContainer->Add<engine::Button>("inv_tab_" + ToString(type),
                                                                 LocalizationManager::Text("inv_cat_" + ToString(type)));
        tab->layout = engine::UILayout::At({0, 0}, {x, 2}, {116, 52});
        tab->onClick += [this, type] { ShowCategory(type); };
        // A tab is 116 wide, so a step of 122 leaves a gap of 6: tabs stand at 0, 122, 244.
        // Skipped categories never get here and leave no hole.
        x += 122;
    }
}

void InventoryWidget::ShowCategory(InventoryCategoryType type) {
    InvItemsPrefabDatabase* db = InvItemsPrefabDatabase::instance.get();
    ArenaScript* arena = match_->arena();
    if (!db || !arena) return;
    itemsContainer->ClearRows();
    // These are plain pointers to the row buttons, so they are dropped together with the rows.
    items.clear();
    shownCategory = type;
    for (const InventoryCategoryData& category : db->InventoryCategories) {
        if (category.categoryType != type) continue;
        for (const InvItemPrefabData& item : category.items) {
            // Checks the item's own category, which is a separate field from that of the group it
            // is listed in.
            if (!arena->IsCategoryAllowed(ToString(item.categoryType))) continue;
            if (!app().templates().Has(item.prefabName)) continue;  // not built yet
            auto* button = itemsContainer->AddRow<InventoryItemButton>("inv_item_" + item.id,
                                                                       LocalizationManager::Text("inv_" + item.prefabName));
            button->SetLocked(!item.IsBought());
            // The handler keeps a pointer into the database's item list, so that list must not
            // move or shrink while the rows exist.
            const InvItemPrefabData* data = &item;
            button->onClick += [this, data] { OnItemClick(*data); };
            items.push_back(button);
        }
        break;
    }
}

void InventoryWidget::OnItemClick(const InvItemPrefabData& item) {
    // Asked at the click itself, not read from the padlock, which was set when the row was built.
    if (!item.IsBought()) return;
    PlayerInventoryManager* manager = OurManager();
    if (!manager) return;
    using R = PlayerInventoryManager::CreateResult;
    // Only Requested goes on to the lock below; the other results return and leave the window
    // open.
    switch (manager->CreateItem(item)) {
        case R::Requested: break;
        case R::TooManyZombies: GameMessageLogger::LogMessage("too many zombies"); return;
        case R::TooManyVehicles: GameMessageLogger::LogMessage(LocalizationManager::GetStringByKey("too_many_vehicles")); return;
        case R::TooManyCameras: GameMessageLogger::LogMessage("Too many cameras!"); return;
        case R::Busy: GameMessageLogger::LogMessage(LocalizationManager::Text("put_down_first")); return;
        case R::NoInventory:
        case R::NotOurs: return;
    }
    loadingLockPanel->SetVisible(true);
    const bool pet = item.categoryType == InventoryCategoryType::Pets;
    // With the level clock at 20.0, a pet locks until 23.0 and any other item until 20.9.
    lockUntil_ = app().time().timeSinceLevelLoad + (pet ? kPetLockSeconds : kLockSeconds);
    // The lock panel is a child of the window, so the player sees it only on reopening the window
    // before the lock runs out.
    CloseWidget();  // the object appears in front of us
}

void InventoryWidget::HideLoadingLock() {
    lockUntil_ = -1;
    if (loadingLockPanel) loadingLockPanel->SetVisible(false);
}

}  // namespace game
