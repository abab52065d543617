/*
 * Shows one gun's figures as bars scaled against the best gun on sale. Build creates the hidden
 * panel once and keeps references to the parts that change; SetGun then finds the gun in the
 * arsenal, measures each stat, and writes the bar and the printed figure. Measure serves both the
 * gun shown and the search for the best, so the two are always in the same unit. Fill and Figure
 * read back what the widgets hold rather than computing anything. Build has to come first: without
 * a panel SetGun only hides.
 */
#include "game/ui/GunPropsWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/combat/Arsenal.h"
#include "game/combat/WeaponTypes.h"
#include "game/economy/BasePreviewPrefabItem.h"
#include "game/economy/ShopCatalogue.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

namespace {

// These tables are indexed by Stat, so their order must follow the enum; a new stat needs an entry
// in each of them and in kStatIds.
constexpr const char* kStatKeys[GunPropsWidget::kStatCount] = {"gun_damage", "gun_firerate", "gun_accuracy",
                                                               "gun_ammo"};
constexpr const char* kStatEnglish[GunPropsWidget::kStatCount] = {"Damage", "Fire rate", "Accuracy", "Ammo"};
// Each bar in its own colour, so the four read apart at a glance.
constexpr glm::vec4 kStatColours[GunPropsWidget::kStatCount] = {
    {0.95f, 0.4f, 0.3f, 1}, {1, 0.75f, 0.25f, 1}, {0.4f, 0.8f, 1, 1}, {0.55f, 0.9f, 0.45f, 1}};

}  // namespace

float GunPropsWidget::Measure(const WeaponDef& gun, Stat stat) {
    switch (stat) {
        case Damage: return gun.gunInfo.current().damagePerSecond;
        case FireRate: return gun.ShotsPerSecond();
        case Accuracy: return gun.gunInfo.current().accuracy;
        // The zero for a melee weapon is what SetGun later prints as a dash.
        case Ammo: return IsMelee(gun.script) ? 0.0f : float(gun.MAX_AMMO);
        default: return 0;
    }
}

// Goes through both weapon categories of the shop on every call, skipping items the arsenal has no
// gun for. It starts from 0, so with nothing on sale the result is 0 and the caller must not
// divide by it.
float GunPropsWidget::Best(Stat stat) {
    float best = 0;
    const Arsenal& arsenal = Arsenal::Get();
    for (ProductMode mode : {ProductMode::WeaponsCat1, ProductMode::WeaponsCat2})
        for (const BasePreviewPrefabItem* item : ShopCatalogue::Items(mode))
            if (const WeaponDef* gun = arsenal.Find(item->id)) best = std::max(best, Measure(*gun, stat));
    return best;
}

void GunPropsWidget::Build(engine::UIElement& parent) {
    engine::GameObject& owner = gameObject();
    auto* panel = parent.Add<engine::Panel>("gun_props");
    // On the right, between the coins and the price, clear of the character in the middle.
    panel->layout = {{1, 0}, {1, 0}, {1, 0}, {-40, 170}, {360, 330}};
    panel->color = {0.08f, 0.09f, 0.12f, 0.82f};
    panel->SetVisible(false);
    panel_ = panel;

    auto* title = MenuWidgets::AddLabel(*panel, "gun_title", "", UILayout::At({0, 0}, {16, 10}, {160, 44}), 28);
    title->alignment = engine::TextAlignment::MiddleLeft;
    title->verbatim = true;  // the gun's name is data
    title_ = title;
    auto* levelCaption =
        MenuWidgets::AddLabel(*panel, "gun_level_caption", "Level", UILayout::At({1, 0}, {-76, 10}, {100, 44}), 22);
    levelCaption->alignment = engine::TextAlignment::MiddleRight;
    MenuWidgets::Localize(owner, *levelCaption, "level");
    auto* level = MenuWidgets::AddLabel(*panel, "gun_level", "1/1", UILayout::At({1, 0}, {-16, 10}, {56, 44}), 22);
    level->alignment = engine::TextAlignment::MiddleRight;
    level_ = level;

    for (int s = 0; s < kStatCount; ++s) {
        // The four rows start at 64, 114, 164 and 214, each 40 high with 10 between them.
        const float y = 64 + 50 * float(s);
        const std::string id = std::string("gun_stat_") + kStatIds[s];
        auto* caption = MenuWidgets::AddLabel(*panel, id, kStatEnglish[s], UILayout::At({0, 0}, {16, y}, {120, 40}), 20);
        caption->alignment = engine::TextAlignment::MiddleLeft;
        MenuWidgets::Localize(owner, *caption, kStatKeys[s]);
        auto* bar = panel->Add<engine::Image>(id + "_bar");
        bar->layout = UILayout::At({0, 0}, {144, y + 12}, {134, 16});
        bar->color = {0.2f, 0.21f, 0.25f, 1};
        // The fill is a child covering the whole bar; SetGun shortens it through its fill amount,
        // so the dark bar behind shows the remainder.
        auto* fill = bar->Add<engine::Image>(id + "_fill");
        fill->layout = UILayout::Fill();
        fill->color = kStatColours[s];
        fills_[size_t(s)] = fill;
        auto* value = MenuWidgets::AddLabel(*panel, id + "_value", "", UILayout::At({1, 0}, {-16, y}, {64, 40}), 20);
        value->alignment = engine::TextAlignment::MiddleRight;
        value->verbatim = true;
        values_[size_t(s)] = value;
    }
    auto* upgrade = MenuWidgets::AddButton(*panel, "gun_upgrade", "Upgrade", UILayout::At({0.5f, 1}, {0, -14}, {200, 52}));
    MenuWidgets::Localize(owner, upgrade->label(), "gun_upgrade");
    upgrade->interactable = false;  // every gun is at its only level
    upgrade->label().color = {0.6f, 0.6f, 0.62f, 1};
    upgrade_ = upgrade;
}

void GunPropsWidget::SetGun(const std::string& id) {
    const WeaponDef* gun = Arsenal::Get().Find(id);
    engine::Panel* panel = panel_.get();
    // Hide also clears gunId_, so a failed call does not leave the previous gun's id behind.
    if (!gun || !panel) return Hide();
    gunId_ = id;
    panel->SetVisible(true);
    // A gun without a title is shown under its catalogue id, so the heading is not left blank.
    if (engine::Label* t = title_.get()) t->text = gun->gunInfo.gunTitle.empty() ? id : gun->gunInfo.gunTitle;
    // The current level counts from zero, hence the + 1: level 0 of 1 reads "1/1".
    if (engine::Label* l = level_.get())
        l->text = std::to_string(gun->gunInfo.currentLevel() + 1) + "/" + std::to_string(gun->gunInfo.maxLevel());
    for (int s = 0; s < kStatCount; ++s) {
        const float v = Measure(*gun, Stat(s));
        const float best = Best(Stat(s));
        // A gun with 30 damage per second against a best of 120 fills a quarter of the bar. A best
        // of 0 gives an empty bar instead of a division by zero.
        if (engine::Image* f = fills_[size_t(s)].get()) f->SetFillAmount(best > 0 ? v / best : 0);
        if (engine::Label* l = values_[size_t(s)].get()) {
            char text[32];
            // Fire rate keeps one decimal, since guns can differ by less than one shot a second:
            // 9.47 reads "9.5". The other figures are rounded to whole numbers, so 41.6 reads
            // "42".
            if (s == Ammo && v <= 0) std::snprintf(text, sizeof text, "-");
            else if (s == FireRate) std::snprintf(text, sizeof text, "%.1f", double(v));
            else std::snprintf(text, sizeof text, "%d", int(std::lround(v)));
            l->text = text;
        }
    }
    if (engine::Button* u = upgrade_.get()) u->interactable = false;
}

// Only the id and the visibility change; bars and figures keep the last gun's values, so Fill and
// Figure still return those after hiding.
void GunPropsWidget::Hide() {
    gunId_.clear();
    if (engine::Panel* p = panel_.get()) p->SetVisible(false);
}

// False as well when the panel itself is on but something above it is hidden.
bool GunPropsWidget::shown() const {
    const engine::Panel* p = panel_.get();
    return p && p->IsVisibleInHierarchy();
}

float GunPropsWidget::Fill(Stat stat) const {
    // The index is not checked, so stat must be one of the four real values, not kStatCount. A bar
    // that was never built or is gone reads as 0.
    const engine::Image* f = fills_[size_t(stat)].get();
    return f ? f->fillAmount() : 0;
}

std::string GunPropsWidget::Figure(Stat stat) const {
    const engine::Label* l = values_[size_t(stat)].get();
    return l ? l->text : std::string();
}

}  // namespace game
