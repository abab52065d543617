/*
 * Runs the menu's shop: lists a section's items, tries the chosen one on, and buys or applies it.
 * OnShow and OnBtnChangeMode rebuild the list through UpdateScrollViewContent; a tap then records
 * the item's id in selectedId_, and buying and applying look the item up again from that id. A
 * tapped gun goes into the character's hands without being stored, and a vehicle or animal appears
 * on a turning stand. The selected gun returns when the section changes or the shop is left.
 */
#include "game/ui/ShopController.h"

#include <functional>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "game/economy/BasePreviewPrefabItem.h"
#include "game/economy/InvItemPrefabData.h"
#include "game/economy/LocalStore.h"
#include "game/economy/ShopCatalogue.h"
#include "game/economy/StorageController.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/GunPropsWidget.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MenuCharacter.h"
#include "game/ui/PlayerShopPreview.h"
#include "game/ui/ShopItemButton.h"
#include "game/util/RotateObject.h"

namespace game {

namespace {

void AdsHook() {
    if (AdsController* ads = AdsController::instance.get()) ads->ShowAdsOnMenuBtnsClick();
}

engine::GameObject* AddShape(engine::GameObject& parent, const char* name, engine::MeshShape shape, glm::vec3 position,
                             glm::vec3 scale, glm::vec4 color) {
    engine::GameObject* part = parent.world().Create(name, &parent);
    part->transform().SetLocalPosition(position);
    part->transform().SetLocalScale(scale);
    auto* mesh = part->AddComponent<engine::MeshRenderer>();
    mesh->shape = shape;
    mesh->color = color;
    return part;
}

// A colour of its own for each item, so two cars of the list look different.
glm::vec4 ColourOf(const std::string& id) {
    // The hash is split like a number with digits of base 7, 6 and 5, which gives 210 colours.
    // With h = 100: 100 % 7 = 2 makes red 0.5, 14 % 6 = 2 makes green 0.45, 2 % 5 = 2 makes blue
    // 0.54. Two ids can still meet in one colour.
    const size_t h = std::hash<std::string>{}(id);
    return {0.3f + float(h % 7) * 0.1f, 0.25f + float((h / 7) % 6) * 0.1f, 0.3f + float((h / 42) % 5) * 0.12f, 1};
}

glm::vec4 Darker(glm::vec4 c, float f) { return {c.r * f, c.g * f, c.b * f, 1}; }

// The gun the character carries: the stored choice, else the first gun of the list.
std::string SelectedGun() {
    // The fallback is not stored, and the result is empty when WeaponsCat1 has no items.
    std::string gun = StorageController::GetPlayerSelectedGun(StorageController::SelectedPlayer());
    if (gun.empty()) {
        const auto guns = ShopCatalogue::Items(ProductMode::WeaponsCat1);
        if (!guns.empty()) gun = guns.front()->id;
    }
    return gun;
}

}  // namespace

void ShopController::Awake() {
    instance.Set(this);
}

void ShopController::Start() {
    events_.Add(*LocalStore::CurrencyBalanceChanged, [this](int) { ShowBalance(); });
    events_.Add(*LocalStore::BalanceSetUp, [this] { UpdateAfterBalanceSetUp(); });
}

void ShopController::OnDestroy() {
    // The handlers hold this, so they are dropped before the object goes.
    events_.Clear();
    instance.Release(this);
}

void ShopController::CreateMenuPlayer() {
    if (preview_) return;
    engine::World& world = gameObject().world();
    engine::GameObject* character = CreateGreyboxMenuCharacter(world, {0, 0, 0}, 180);
    if (menuPlayerPivot) {
        character->transform().SetParent(menuPlayerPivot, false);
        character->transform().SetLocalPosition({0, 0, 0});
        character->transform().SetLocalScale({1, 1, 1});
    }
    auto* preview = character->AddComponent<PlayerShopPreview>();
    preview->EquipGun(SelectedGun());
    preview_ = engine::Ref<PlayerShopPreview>(preview);
}

// Searched by id rather than kept as a pointer, because tempList is refilled at each rebuild. Null
// after a section change until an item is selected.
const BasePreviewPrefabItem* ShopController::lastSelectedShopItem() const {
    if (selectedId_.empty()) return nullptr;
    for (const BasePreviewPrefabItem* item : tempList)
        if (item->id == selectedId_) return item;
    return nullptr;
}

ShopItemButton* ShopController::ButtonOf(const std::string& itemId) const {
    for (ShopItemButton* b : shopItemButtons)
        if (b->itemId == itemId) return b;
    return nullptr;
}

void ShopController::OnShow() {
    if (BuyButton) BuyButton->SetVisible(false);
    if (ApplyButton) ApplyButton->SetVisible(false);
    UpdateScrollViewContent();
    CreateMenuPlayer();
    if (PlayerShopPreview* p = preview_.get())
        p->EquipGun(SelectedGun());
}

void ShopController::UpdateScrollViewContent() {
    if (scrollViewContent) scrollViewContent->ClearRows();
    shopItemButtons.clear();
    tempList = ShopCatalogue::Items(productMode);
    for (const BasePreviewPrefabItem* item : tempList) {
        if (!scrollViewContent) break;
        auto* button = scrollViewContent->AddRow<ShopItemButton>(*item);
        const std::string id = item->id;
        // Keeps a copy of the id and finds the item at the time of the click, so the handler holds
        // no pointer into the catalogue. The return ends the search at the match.
        button->onClick += [this, id] {
            for (const BasePreviewPrefabItem* i : tempList)
                if (i->id == id) return OnShopItemButtonClick(*i);
        };
        // selectedId_ outlives a visit to the shop, so on reopening the same row is marked, though
        // the price stays empty and the buttons hidden until a tap.
        button->SetSelected(id == selectedId_);
        shopItemButtons.push_back(button);
    }
    if (BuyButton) BuyButton->SetVisible(false);
    if (ApplyButton) ApplyButton->SetVisible(false);
    if (PriceLabel) PriceLabel->text.clear();
    ShowBalance();
    ShowGunPanel();
}

// Prefers the gun in the character's hands, which may be one being tried on and not owned, and
// takes SelectedGun when there is no character or its hands are empty.
void ShopController::ShowGunPanel() {
    GunPropsWidget* panel = gunPropsWidget.get();
    if (!panel) return;
    const PlayerShopPreview* p = preview_.get();
    if (ShopCatalogue::IsWeaponSection(productMode))
        panel->SetGun(p && !p->SelectedGunId().empty() ? p->SelectedGunId() : SelectedGun());
    else
        panel->Hide();
}

void ShopController::ShowBalance() {
    if (BalanceLabel) BalanceLabel->text = std::to_string(std::max(LocalStore::currencyBalance(), 0));
}

void ShopController::ShowBuyOrApply(const BasePreviewPrefabItem& item) {
    const bool bought = item.IsBought();
    if (BuyButton) BuyButton->SetVisible(!bought);
    if (ApplyButton) ApplyButton->SetVisible(bought);
    if (bought && ApplyBtnLabel) {
        // A gun already in the hands of the character shows as applied.
        const bool applied = ShopCatalogue::IsWeaponSection(productMode) &&
                             SelectedGun() == item.id;
        ApplyBtnLabel->text = LocalizationManager::Text(applied ? "applied" : "apply");
    }
    // Comes last because it overrules the choice above: a locked item shows neither button,
    // whether bought or not.
    if (item.IsLocked()) {
        if (BuyButton) BuyButton->SetVisible(false);
        if (ApplyButton) ApplyButton->SetVisible(false);
    }
}

// Trying a gun on changes the character and the panel but stores nothing; ApplyBought does that.
// The section decides the preview, not the item, so productMode must be the section the item was
// listed in.
void ShopController::OnShopItemButtonClick(const BasePreviewPrefabItem& item) {
    AdsHook();
    selectedId_ = item.id;
    for (ShopItemButton* b : shopItemButtons) b->SetSelected(b->itemId == item.id);
    if (ShopCatalogue::IsWeaponSection(productMode)) {
        if (PlayerShopPreview* p = preview_.get()) p->EquipGun(item.id);
        if (GunPropsWidget* panel = gunPropsWidget.get()) panel->SetGun(item.id);
    } else if (ShopCatalogue::IsVehicleSection(productMode)) {
        ShowStandPreview(item, false);
    } else if (ShopCatalogue::IsAnimalSection(productMode)) {
        ShowStandPreview(item, true);
    }
    if (!ShopCatalogue::IsVehicleSection(productMode) && !ShopCatalogue::IsAnimalSection(productMode)) DestroyPreview();
    // Levels are counted from 0 and shown from 1: an openingLevel of 4 reads as level 5.
    if (PriceLabel)
        PriceLabel->text = item.IsLocked() ? LocalizationManager::Text("level") + " " + std::to_string(item.openingLevel + 1) : std::to_string(item.price);
    ShowBuyOrApply(item);
}

void ShopController::SelectFirst() {
    // An empty section has nothing to select.
    if (!tempList.empty()) OnShopItemButtonClick(*tempList.front());
}

void ShopController::OnBtnChangeMode(ProductMode mode) {
    AdsHook();
    productMode = mode;
    selectedId_.clear();
    UpdateScrollViewContent();
    PlayerShopPreview* p = preview_.get();
    if (p) p->EquipGun(SelectedGun());
    // The rebuild above already drew the panel, but with the gun that was being tried on; after
    // EquipGun it has to be drawn again.
    ShowGunPanel();
    if (ShopCatalogue::IsVehicleSection(mode) || ShopCatalogue::IsAnimalSection(mode)) {
        // SelectFirst does nothing in an empty section, so the old stand is removed here first.
        DestroyPreview();
        SelectFirst();
        if (p) p->Show(false);
    } else {
        DestroyPreview();
        if (p) p->Show(true);
    }
}

void ShopController::OnBuyBtnClick() {
    const BasePreviewPrefabItem* item = lastSelectedShopItem();
    if (!item) {
        app().log().Warning("Shop: buy with no item chosen");
        return;
    }
    if (item->IsLocked()) return;
    if (!LocalStore::BuyItem(*item)) {
        if (NotEnoughMoneyPanel_) NotEnoughMoneyPanel_->SetVisible(true);
        return;
    }
    // Only after BuyItem has succeeded, since ApplyBought ignores an item that is not bought. A
    // gun just bought is thus stored as the selected one with no press of the apply button.
    ApplyBought();
    if (BuyButton) BuyButton->SetVisible(false);
    if (ApplyButton) ApplyButton->SetVisible(true);
    if (ShopItemButton* b = ButtonOf(item->id)) b->Fill(*item);
    AnalyticsManager::LogBuyGood(item->id);
    hasSessionBought = true;
}

void ShopController::ApplyBought() {
    const BasePreviewPrefabItem* item = lastSelectedShopItem();
    // Only what the player owns is applied.
    if (!item || !item->IsBought()) return;
    if (ShopCatalogue::IsWeaponSection(productMode)) {
        StorageController::SetPlayerSelectedGun(StorageController::SelectedPlayer(), item->id);
        if (PlayerShopPreview* p = preview_.get()) p->EquipGun(item->id);
        ShowGunPanel();
    }
    if (ApplyBtnLabel) ApplyBtnLabel->text = LocalizationManager::Text("applied");
}

// The event may come with an item already chosen; its buttons are worked out again, and if it is
// owned it is applied as well.
void ShopController::UpdateAfterBalanceSetUp() {
    ShowBalance();
    if (const BasePreviewPrefabItem* item = lastSelectedShopItem()) {
        ShowBuyOrApply(*item);
        ApplyBought();
    }
}

void ShopController::OnOkClick() {
    if (NotEnoughMoneyPanel_) NotEnoughMoneyPanel_->SetVisible(false);
}

// Undoes what browsing changed: a gun tried on but not applied is put back, and a character hidden
// for a stand is shown. productMode and selectedId_ stay, so the next visit opens in the same
// section.
void ShopController::OnLeaveShop() {
    DestroyPreview();
    if (PlayerShopPreview* p = preview_.get()) {
        p->Show(true);
        p->EquipGun(SelectedGun());
    }
    if (NotEnoughMoneyPanel_) NotEnoughMoneyPanel_->SetVisible(false);
    if (GunPropsWidget* panel = gunPropsWidget.get()) panel->Hide();
    hasSessionBought = false;
}

void ShopController::DestroyPreview() {
    // The shapes are children of the holder and go with it. The reference is cleared at once, so
    // shopCarHolder() is null right after and a second call does nothing.
    if (engine::GameObject* holder = shopCarHolder_.get()) gameObject().world().Destroy(holder);
    shopCarHolder_.reset();
}

void ShopController::ShowStandPreview(const BasePreviewPrefabItem& item, bool animal) {
    // A second tap replaces the first preview at once.
    DestroyPreview();
    engine::Transform* pivot = animal ? shopPetPivot : shopCarPivot;
    engine::World& world = gameObject().world();
    engine::GameObject* holder = world.Create("ShopPreview_" + item.id);
    if (pivot) holder->transform().SetParent(pivot, false);
    holder->transform().SetLocalPosition({0, 0, 0});
    float scale = 1;
    // A scale of 0 or less counts as 1, as does an item of another type.
    if (auto* sandbox = dynamic_cast<const InvItemPrefabData*>(&item)) scale = sandbox->scaleForShop > 0 ? sandbox->scaleForShop : 1;
    holder->transform().SetLocalScale({scale, scale, scale});
    holder->AddComponent<RotateObject>()->SetSpeed({0, 30, 0});
    const glm::vec4 colour = ColourOf(item.id);
    AddShape(*holder, "Stand", engine::MeshShape::Cylinder, {0, 0.05f, 0}, {3.2f, 0.1f, 3.2f}, {0.2f, 0.22f, 0.26f, 1});
    if (animal) {
        const bool horse = productMode == ProductMode::Horses;
        // h sizes the whole animal, while the 0.1 in the heights is added unscaled. The body's
        // centre is at 1.0 for a horse (0.1 + 0.9) and at 0.505 for the others (0.1 + 0.45 × 0.9).
        const float h = horse ? 1.0f : 0.45f;
        AddShape(*holder, "Body", engine::MeshShape::Capsule, {0, 0.1f + h * 0.9f, 0}, {h * 0.6f, h * 0.5f, h * 1.4f},
                 colour);
        AddShape(*holder, "Head", engine::MeshShape::Sphere, {0, 0.1f + h * 1.35f, h * 0.85f}, glm::vec3(h * 0.45f),
                 Darker(colour, 0.9f));
        for (float x : {-1.f, 1.f})
            for (float z : {-1.f, 1.f})
                AddShape(*holder, "Leg", engine::MeshShape::Cylinder, {x * h * 0.22f, 0.1f + h * 0.3f, z * h * 0.45f},
                         {h * 0.14f, h * 0.3f, h * 0.14f}, Darker(colour, 0.8f));
    } else {
        AddShape(*holder, "Body", engine::MeshShape::Box, {0, 0.75f, 0}, {1.8f, 0.7f, 4.0f}, colour);
        AddShape(*holder, "Cabin", engine::MeshShape::Box, {0, 1.3f, -0.3f}, {1.5f, 0.5f, 2.0f}, Darker(colour, 0.85f));
        for (float x : {-0.95f, 0.95f})
            for (float z : {-1.3f, 1.3f}) {
                engine::GameObject* wheel = AddShape(*holder, "Wheel", engine::MeshShape::Cylinder, {x, 0.45f, z},
                                                     {0.7f, 0.25f, 0.7f}, {0.1f, 0.1f, 0.1f, 1});
                // A cylinder stands upright, so a quarter turn about z lays its axis across the
                // car, and the 0.25 becomes the wheel's width.
                wheel->transform().SetEulerAngles({0, 0, 90});
            }
    }
    shopCarHolder_ = engine::Ref<engine::GameObject>(holder);
}

}  // namespace game
