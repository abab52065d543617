/*
 * Lays out the shop's widgets and wires them to a ShopController that lives on another object.
 * Awake builds the widgets; HandOver, tried in Start and again in OnShow, passes pointers to them
 * to the controller and connects the clicks. After that the screen's own work is to place the menu
 * camera and tell the controller when the shop opens and closes. Build and HandOver meet through
 * widget names, so a name changed in one must be changed in the other.
 */
#include "game/ui/ShopScreen.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "game/economy/ProductMode.h"
#include "game/ui/GunPropsWidget.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/NotEnoughMoneyPanel.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ShopController.h"

namespace game {

using engine::UILayout;
using MenuWidgets::AddButton;
using MenuWidgets::AddLabel;
using MenuWidgets::Localize;

namespace {

// The id is both the button's name in Build and the name HandOver finds it by; the key is the one
// its caption is localized with, and the mode is what a click sends to the controller.
struct Section {
    const char* id;
    const char* caption;
    const char* key;
    ProductMode mode;
};
// The sections with something to sell.
constexpr Section kSections[] = {{"section_guns", "Guns", "shop_guns", ProductMode::WeaponsCat1},
                                 {"section_vehicles", "Cars", "shop_cars", ProductMode::Vehicles},
                                 {"section_other_vehicles", "Air", "shop_air", ProductMode::OtherVehicles},
                                 {"section_pets", "Pets", "shop_pets", ProductMode::Pets},
                                 {"section_horses", "Horses", "shop_horses", ProductMode::Horses}};

}  // namespace

void ShopScreen::Awake() { Build(); }

void ShopScreen::Build() {
    engine::Panel& root = panel();
    engine::GameObject& owner = gameObject();
    whiteBorder = root.Add<engine::Panel>("white_border");
    whiteBorder->layout = UILayout::Fill(6, 6, 6, 6);
    AddTitleAndBack("shop_title", "Shop", "shop");

    // The left column: sections over the list; the character stands to the right of it.
    auto* column = root.Add<engine::Panel>("shop_column");
    column->layout = {{0, 0}, {0, 1}, {0, 0}, {20, 90}, {500, -110}};
    column->color = {0.08f, 0.09f, 0.12f, 0.82f};
    // The buttons are 92 wide and start 97 apart, which leaves gaps of 5. The fifth one starts at
    // 10 + 97 * 4 = 398 and ends at 490, inside the 500-wide column, so a sixth section would need
    // narrower buttons.
    for (size_t i = 0; i < std::size(kSections); ++i)
        Localize(owner,
                 AddButton(*column, kSections[i].id, kSections[i].caption,
                           UILayout::At({0, 0}, {10 + 97 * float(i), 10}, {92, 46}))->label(),
                 kSections[i].key);
    auto* list = column->Add<engine::ScrollList>("shop_items");
    // The inset of 66 starts the list below the section buttons, which end at 10 + 46 = 56.
    list->layout = UILayout::Fill(10, 66, 10, 10);
    list->rowHeight = 56;
    list->spacing = 4;

    auto* balanceCaption = AddLabel(root, "balance_caption", "Coins", {{1, 0}, {1, 0}, {1, 0}, {-250, 30}, {120, 50}}, 26);
    balanceCaption->alignment = engine::TextAlignment::MiddleRight;
    Localize(owner, *balanceCaption, "coins");
    auto* balance = AddLabel(root, "balance", "0", {{1, 0}, {1, 0}, {1, 0}, {-40, 30}, {200, 50}}, 34);
    balance->alignment = engine::TextAlignment::MiddleRight;
    balance->color = {1, 0.85f, 0.3f, 1};
    auto* freeCoins = AddButton(root, "free_coins", "Free coins", {{1, 0}, {1, 0}, {1, 0}, {-40, 90}, {220, 64}});
    Localize(owner, freeCoins->label(), "free_coins");
    freeCoins->onClick += [this] { OnFreeCoinsBtn(); };

    auto* price = AddLabel(root, "price", "", {{1, 1}, {1, 1}, {1, 1}, {-300, -40}, {200, 70}}, 40);
    price->alignment = engine::TextAlignment::MiddleRight;
    price->color = {1, 0.85f, 0.3f, 1};
    auto* buy = AddButton(root, "buy", "Buy", {{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {240, 70}});
    Localize(owner, buy->label(), "buy");
    // Apply has the same layout as buy, so the two would cover each other if both were visible.
    // Both start hidden, and the controller gets the pointers to them in HandOver.
    auto* apply = AddButton(root, "apply", "Apply", {{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {240, 70}});
    buy->SetVisible(false);
    apply->SetVisible(false);

    // Both components must exist before HandOver runs, because it fetches them from this object
    // and reads the money panel's window directly.
    owner.AddComponent<GunPropsWidget>()->Build(root);
    owner.AddComponent<NotEnoughMoneyPanel>()->Build(root);
}

void ShopScreen::Start() { HandOver(); }

// The controller gets the controls once both exist (the controller is on its own object).
void ShopScreen::HandOver() {
    // Without a controller the flag stays unset, so the next OnShow tries again. Once it is set,
    // later calls do nothing; a second pass would add the click handlers again, and one click on
    // buy would call OnBuyBtnClick twice.
    if (handedOver_ || !controller) return;
    handedOver_ = true;
    engine::Panel& root = panel();
    ShopController& c = *controller;
    c.scrollViewContent = root.Find<engine::ScrollList>("shop_items");
    c.BuyButton = root.Find<engine::Button>("buy");
    c.ApplyButton = root.Find<engine::Button>("apply");
    c.ApplyBtnLabel = &c.ApplyButton->label();
    c.BalanceLabel = root.Find<engine::Label>("balance");
    c.PriceLabel = root.Find<engine::Label>("price");
    c.NotEnoughMoneyPanel_ = GetComponent<NotEnoughMoneyPanel>()->window;
    c.gunPropsWidget = engine::Ref<GunPropsWidget>(GetComponent<GunPropsWidget>());
    // The handlers keep a reference to the controller itself, not to this screen's pointer, so the
    // controller has to live as long as these buttons can be clicked.
    c.BuyButton->onClick += [&c] { c.OnBuyBtnClick(); };
    c.ApplyButton->onClick += [&c] { c.OnApplyBtnClick(); };
    // The mode is copied into each handler: a click on "section_pets" calls OnBtnChangeMode with
    // ProductMode::Pets.
    for (const Section& s : kSections)
        if (auto* b = root.Find<engine::Button>(s.id)) b->onClick += [&c, mode = s.mode] { c.OnBtnChangeMode(mode); };
}

void ShopScreen::OnShow() {
    BaseScreen::OnShow();
    // Must come before the controller's OnShow below, so that the controller has its widgets by
    // then even if it was set after Start.
    HandOver();
    if (ScreenManager* m = manager(); m && m->cam && CameraPosForThisScreen) {
        MoveMenuCamera(CameraPosForThisScreen);
        // The camera stays a child of the shop's camera position while the screen is shown; OnHide
        // detaches it again.
        m->cam->transform().SetParent(CameraPosForThisScreen, true);
        m->cam->fieldOfView = kFieldOfView;
    }
    if (controller) controller->OnShow();
    if (whiteBorder) whiteBorder->SetVisible(true);
}

void ShopScreen::OnHide() {
    BaseScreen::OnHide();
    if (ScreenManager* m = manager(); m && m->cam) m->cam->transform().SetParent(nullptr, true);
    if (controller) controller->OnLeaveShop();
}

void ShopScreen::OnFreeCoinsBtn() {
    if (ScreenManager* m = manager(); m && m->freeMoneyScreen) m->ShowScreen(m->freeMoneyScreen);
}

}  // namespace game
