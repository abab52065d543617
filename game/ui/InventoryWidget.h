#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "game/economy/InventoryCategoryType.h"

namespace engine {
class Button;
class Panel;
class ScrollList;
}  // namespace engine

namespace game {

class InvItemPrefabData;
class InventoryItemButton;
class MatchContext;

// The sandbox inventory of a map scene: a call button and a window of category tabs and
// item buttons; a tap on a bought item asks our character to place it. Shown only on maps
// that offer an inventory, and in battle royale only once the fight has begun.
class InventoryWidget : public engine::Component {
public:
    static inline engine::OneOfAKind<InventoryWidget> instance;
    static constexpr double kLockSeconds = 0.9;
    static constexpr double kPetLockSeconds = 3.0;

    engine::Button* mainCallBtn = nullptr;
    engine::Panel* window = nullptr;
    engine::Panel* categoriesTabsContainer = nullptr;
    engine::ScrollList* itemsContainer = nullptr;
    engine::Panel* loadingLockPanel = nullptr;
    std::vector<InventoryItemButton*> items;
    std::optional<InventoryCategoryType> defaultCategory;
    std::optional<InventoryCategoryType> shownCategory;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Show();  // toggles the window
    void CloseWidget();
    void ShowInventoryCallBtn(bool show);
    void ShowAllInventoryWidgetUI(bool show);
    void ShowCategory(InventoryCategoryType category);
    // Places the item through our character; what went wrong goes to the message line.
    void OnItemClick(const InvItemPrefabData& item);
    void HideLoadingLock();
    bool isOpen() const;

private:
    void BuildTabs();
    double lockUntil_ = -1;
    bool available_ = false;  // the map offers an inventory
    bool callBtnWanted_ = false;
    engine::EventSubscriptions subscriptions_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
