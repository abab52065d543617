/*
 * Draws two bars, each a dark back with a coloured child whose fill amount is the value. Build
 * makes them and keeps handles; Update then reads our character every frame and pushes its numbers
 * through UpdateHP and UpdateArmor, which share `maxHP_` as divisor.
 */
#include "game/hud/HipPointsWidget.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"

namespace game {

using engine::UILayout;

void HipPointsWidget::Awake() { instance.Claim(this, false); }

void HipPointsWidget::Build(engine::Panel& parent) {
    auto* back = parent.Add<engine::Image>("hp_back");
    back->layout = UILayout::At({0.5f, 1}, {0, -46}, {320, 18});
    back->color = {0.1f, 0.05f, 0.05f, 0.85f};
    darkBack_ = back;
    auto* line = back->Add<engine::Image>("hp_bar");
    line->layout = UILayout::Fill();
    line->color = {0.85f, 0.16f, 0.14f, 1};
    line_ = line;
    auto* aback = parent.Add<engine::Image>("armor_back");
    aback->layout = UILayout::At({0.5f, 1}, {0, -22}, {320, 12});
    aback->color = {0.05f, 0.07f, 0.12f, 0.85f};
    armorBack_ = aback;
    auto* aline = aback->Add<engine::Image>("armor_bar");
    aline->layout = UILayout::Fill();
    aline->color = {0.3f, 0.6f, 0.95f, 1};
    // The armour bar starts empty, so it shows no armour before the first Update finds our
    // character.
    aline->SetFillAmount(0);
    armorLine_ = aline;
}

void HipPointsWidget::Update() {
    CharacterMotor* self = OurCharacter();
    if (!self) return;
    // Set before both calls below because they divide by it; the floor of 1 rules out a zero
    // divisor. With a maximum of 200, 50 armour fills a quarter of its bar.
    maxHP_ = std::max<float>(1, self->health().playerInfo.max_hp);
    UpdateHP(self->health().playerInfo.hp);
    UpdateArmor(self->health().playerInfo.armor);
}

void HipPointsWidget::UpdateHP(float value) {
    if (auto* l = line_.get()) l->SetFillAmount(value / maxHP_);
}

// Armour is measured against the same maximum as health.
void HipPointsWidget::UpdateArmor(float value) {
    if (auto* l = armorLine_.get()) l->SetFillAmount(value / maxHP_);
}

// Both fills read as 0 until Build has made the bars.
float HipPointsWidget::hpFill() const { return line_ ? line_->fillAmount() : 0; }
float HipPointsWidget::armorFill() const { return armorLine_ ? armorLine_->fillAmount() : 0; }

}  // namespace game
