/*
 * Builds the weapon picker, its list and the ammunition label into a HUD panel given by the
 * caller, and turns presses into weapon selections. Build comes first: until then the references
 * are empty and the setters do nothing. The list is filled anew each time it opens and is only
 * hidden when it closes. Our weapon manager is looked up at each use, so the widget holds no
 * pointer to a character that may be gone.
 */
#include "game/input/WeaponSelectionWidget.h"

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/combat/PlayerWeaponManager.h"

namespace game {

namespace {

PlayerWeaponManager* OurWeapons() {
    CharacterMotor* self = OurCharacter();
    return self ? self->GetComponent<PlayerWeaponManager>() : nullptr;
}

}  // namespace

void WeaponSelectionWidget::Build(engine::Panel& hud) {
    // Registered here and not in an Awake, so the widget can be found through instance only once
    // it is being built; OnDestroy takes it back.
    instance.Set(this);
    auto* ammo = hud.Add<engine::Label>("ammo", "");
    ammo->layout = engine::UILayout::At({1, 1}, {-190, -410}, {180, 50});
    ammo->fontSize = 34;
    ammo->alignment = engine::TextAlignment::MiddleRight;
    ammo_ = ammo;

    // The picker at the top, a step button either side of it, the list in the middle.
    auto* picker = hud.Add<engine::Button>("weapon_picker", "");
    picker->layout = engine::UILayout::At({0.5f, 0}, {0, 36}, {260, 56});
    picker->label().verbatim = true;  // a gun's name, as the catalogue has it
    picker_ = picker;
    auto* prev = hud.Add<engine::Button>("weapon_prev", "<");
    prev->layout = engine::UILayout::At({0.5f, 0}, {-170, 36}, {56, 56});
    auto* next = hud.Add<engine::Button>("weapon_next", ">");
    next->layout = engine::UILayout::At({0.5f, 0}, {170, 36}, {56, 56});
    auto* list = hud.Add<engine::Panel>("weapon_list");
    list->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {520, 420});
    list->color = {0, 0, 0, 0.6f};
    list->SetVisible(false);
    list_ = list;

    // The argument is the direction of the step: -1 for the previous gun, 1 for the next.
    prev->onClick += [] { if (auto* w = OurWeapons()) w->SelectNextWeapon(-1); };
    next->onClick += [] { if (auto* w = OurWeapons()) w->SelectNextWeapon(1); };
    picker->onClick += [this] { OnClickMe(); };
}

void WeaponSelectionWidget::OnDestroy() { instance.Release(this); }

void WeaponSelectionWidget::SetWeaponIcon(const std::string& gunTitle) {
    if (engine::Button* p = picker_.get()) p->SetText(gunTitle);
}

void WeaponSelectionWidget::SetAmmoCount(int count) { SetAmmoText(std::to_string(count)); }

void WeaponSelectionWidget::SetAmmoCount(int curInMagazine, int totalCount) {
    SetAmmoText(std::to_string(curInMagazine) + "/" + std::to_string(totalCount));
}

void WeaponSelectionWidget::SetAmmoText(const std::string& text) {
    if (engine::Label* a = ammo_.get()) a->text = text;
}

void WeaponSelectionWidget::ShowAmmo(bool show) {
    if (engine::Label* a = ammo_.get()) a->SetVisible(show);
}

void WeaponSelectionWidget::OnClickMe() {
    // The list's own visibility is the only record of whether it is open, so there is no separate
    // flag to keep in step.
    if (listShown()) CloseWidget();
    else ShowBoughtGunsList();
}

void WeaponSelectionWidget::ShowBoughtGunsList() {
    if (!OurWeapons()) return;
    // Filled before it is shown, and not refreshed while open: a gun gained meanwhile appears at
    // the next opening.
    UpdateList();
    if (engine::Panel* l = list_.get()) l->SetVisible(true);
}

void WeaponSelectionWidget::CloseWidget() {
    if (engine::Panel* l = list_.get()) l->SetVisible(false);
    ShowMyBtn(true);
}

void WeaponSelectionWidget::UpdateList() {
    engine::Panel* l = list_.get();
    PlayerWeaponManager* w = OurWeapons();
    // Leaves before the old buttons are removed, so without weapons the list keeps its last
    // contents.
    if (!l || !w) return;
    l->RemoveAllChildren();
    int row = 0;
    for (int index : w->UsableGuns()) {
        const auto& entry = w->gunPrefabsData[size_t(index)];
        auto* b = l->Add<engine::Button>("weapon_" + entry.id(), entry.def->gunInfo.gunTitle);
        b->label().verbatim = true;
        // Two columns, filled left to right: the fourth button (row 3) lands at {270, 76}. Two
        // widths of 230 and three gaps of 20 make up the panel's 520, and seven lines fit its
        // height of 420, the last ending at 404.
        b->layout = engine::UILayout::At({0, 0}, {20 + 250 * float(row % 2), 20 + 56 * float(row / 2)}, {230, 48});
        // Captures the gun's index in gunPrefabsData, not its place in the list, since the usable
        // guns are only some of those entries.
        b->onClick += [this, index] {
            if (auto* weapons = OurWeapons()) weapons->SelectWeapon(index);
            // Closing only hides the panel, so the button whose handler is running is not removed
            // from under it.
            CloseWidget();
        };
        ++row;
    }
}

void WeaponSelectionWidget::ShowMyBtn(bool show) {
    if (engine::Button* p = picker_.get()) p->SetVisible(show);
}

bool WeaponSelectionWidget::listShown() const {
    const engine::Panel* l = list_.get();
    return l && l->visible();
}

}  // namespace game
