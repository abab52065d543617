// The shop and the free coins from a script and in the report. Script: `shop` (opens it from
// the main menu), `shop_item ID` (turns to the item's section and taps it), `buy`, `apply`
// (the screen's buttons), `free_coins` (opens the free-coins screen and asks for a video).
// Report: "shop" with the section, its items (price, bought, locked), the choice, the
// buttons on offer and the balance.
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/economy/LocalStore.h"
#include "game/economy/ShopCatalogue.h"
#include "game/economy/StorageController.h"
#include "game/ui/FreeMoneyScreen.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ShopController.h"
#include "game/ui/ShopItemButton.h"
#include "game/ui/ShopScreen.h"

namespace game {

namespace {

using Command = HeadlessScript::Command;

constexpr ProductMode kSellingSections[] = {ProductMode::WeaponsCat1, ProductMode::Vehicles, ProductMode::OtherVehicles,
                                            ProductMode::Pets, ProductMode::Horses};

const char* SectionName(ProductMode mode) {
    switch (mode) {
        case ProductMode::WeaponsCat1: return "WeaponsCat1";
        case ProductMode::Players: return "Players";
        case ProductMode::Hats: return "Hats";
        case ProductMode::Shoes: return "Shoes";
        case ProductMode::Eyes: return "Eyes";
        case ProductMode::Smiles: return "Smiles";
        case ProductMode::Vehicles: return "Vehicles";
        case ProductMode::Pets: return "Pets";
        case ProductMode::OtherVehicles: return "OtherVehicles";
        case ProductMode::WeaponsCat2: return "WeaponsCat2";
        case ProductMode::Bodyguards: return "Bodyguards";
        case ProductMode::Horses: return "Horses";
    }
    return "?";
}

// The shop while it is on show; null (the command waits) before.
ShopController* ShownShop() {
    ScreenManager* m = ScreenManager::instance.get();
    ShopController* shop = ShopController::instance.get();
    return m && m->shopScreen && m->shopScreen->isActive && shop ? shop : nullptr;
}

// Taps one of the shop's two action buttons, when it is offered.
bool TapShopButton(engine::Button* (ShopController::*button), const char* what, std::string& error) {
    ShopController* shop = ShownShop();
    if (!shop) return false;
    engine::Button* b = shop->*button;
    if (!b || !b->IsVisibleInHierarchy()) error = std::string(what) + " is not offered for the item on show";
    else b->Click();
    return true;
}

}  // namespace

void InstallShopPart(GameClient& client) {
    HeadlessScript& script = client.script();
    script.Register("shop", [](const Command&, std::string&) {
        ScreenManager* m = ScreenManager::instance.get();
        if (!m || !m->mainMenuScreen || !m->mainMenuScreen->isActive) return false;
        m->mainMenuScreen->OnShopBtnClick();
        return true;
    }, "shop");
    script.Register("shop_item", [](const Command& c, std::string& error) {
        if (c.args.size() != 1) {
            error = "shop_item needs an item id";
            return true;
        }
        ShopController* shop = ShownShop();
        if (!shop) return false;
        for (ProductMode mode : kSellingSections)
            for (const BasePreviewPrefabItem* item : ShopCatalogue::Items(mode))
                if (item->id == c.args[0]) {
                    if (shop->productMode != mode) shop->OnBtnChangeMode(mode);
                    if (ShopItemButton* b = shop->ButtonOf(item->id)) b->Click();
                    return true;
                }
        error = "the shop sells no item " + c.args[0];
        return true;
    }, "shop_item ID");
    script.Register("buy", [](const Command&, std::string& error) {
        return TapShopButton(&ShopController::BuyButton, "buy", error);
    }, "buy");
    script.Register("apply", [](const Command&, std::string& error) {
        return TapShopButton(&ShopController::ApplyButton, "apply", error);
    }, "apply");
    script.Register("free_coins", [](const Command&, std::string&) {
        ScreenManager* m = ScreenManager::instance.get();
        auto* screen = m ? dynamic_cast<FreeMoneyScreen*>(m->freeMoneyScreen) : nullptr;
        if (!screen || !m->currentScreen) return false;
        if (!screen->isActive) m->ShowScreen(screen);
        // Its button, as the player would press it, once the offer is on show.
        if (!screen->mainWindow || !screen->mainWindow->IsVisibleInHierarchy()) return false;
        screen->OnWatchVideoBtnClick();
        return true;
    }, "free_coins");

    client.AddReportSection([](nlohmann::ordered_json& report) {
        ShopController* shop = ShopController::instance.get();
        if (!shop) return;
        nlohmann::ordered_json j;
        j["open"] = ShownShop() != nullptr;
        j["section"] = SectionName(shop->productMode);
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const BasePreviewPrefabItem* item : shop->tempList)
            items.push_back({{"id", item->id}, {"price", item->price}, {"bought", item->IsBought()},
                             {"locked", item->IsLocked()}});
        j["items"] = items;
        const BasePreviewPrefabItem* selected = shop->lastSelectedShopItem();
        j["selected"] = selected ? selected->id : "";
        j["buy"] = shop->BuyButton && shop->BuyButton->visible();
        j["apply"] = shop->ApplyButton && shop->ApplyButton->visible() ? shop->ApplyBtnLabel->text : "";
        j["notEnoughMoney"] = shop->NotEnoughMoneyPanel_ && shop->NotEnoughMoneyPanel_->visible();
        j["balance"] = LocalStore::currencyBalance();
        j["selectedGun"] = StorageController::GetPlayerSelectedGun(StorageController::SelectedPlayer());
        report["shop"] = j;
    });
}

}  // namespace game
