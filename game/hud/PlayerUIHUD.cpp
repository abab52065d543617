/*
 * Keeps one reusable name plate on a panel it is given. Attach ties the plate to a character and
 * makes the next bar values count as new; after that SetHP and SetArmor take fractions of a full
 * bar, and PlaceAt or Hide decides whether the plate is seen. Bar writes are skipped when the
 * value has hardly moved.
 */
#include "game/hud/PlayerUIHUD.h"

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/character/CharacterMotor.h"
#include "game/hud/TeamPlayerRowFinal.h"

namespace game {

using engine::UILayout;

PlayerUIHUD::PlayerUIHUD(engine::Panel& plate) {
    rect_ = &plate;
    plate.layout = {{0, 0}, {0, 0}, {0.5f, 1}, {0, kHiddenY}, {150, 40}};
    plate.mayOverlap = true;  // floats over the scene wherever the character is
    auto* name = plate.Add<engine::Label>("plate_name", "");
    name->layout = UILayout::At({0.5f, 0}, {0, 0}, {150, 24});
    name->fontSize = 18;
    name->verbatim = true;
    playerName_ = name;
    auto* back = plate.Add<engine::Image>("plate_hp_back");
    back->layout = UILayout::At({0.5f, 0}, {0, 26}, {100, 7});
    back->color = {0, 0, 0, 0.6f};
    hpBack_ = back;
    auto* hp = back->Add<engine::Image>("plate_hp");
    // Pinned at the left edge, so health drains towards the left. The armour bar below is pinned
    // at its middle and shrinks from both ends.
    hp->layout = {{0, 0}, {0, 1}, {0, 0}, {0, 0}, {100, 0}};
    hpLine_ = hp;
    auto* armor = plate.Add<engine::Image>("plate_armor");
    armor->layout = {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 34}, {100, 4}};
    armor->color = {0.3f, 0.6f, 0.95f, 1};
    armorLine_ = armor;
}

void PlayerUIHUD::Attach(CharacterMotor& c, glm::vec4 teamColor) {
    player = &c;
    id = c.viewId();
    hidden = false;
    // No fraction is near -1, so the first SetHP and SetArmor after this are written even for 0,
    // and nothing of the previous character's bars remains.
    prevHP_K = prevArmor_K = -1;
    SetName(c.playerName(), teamColor);
}

void PlayerUIHUD::SetName(const std::string& name, glm::vec4 color) {
    if (auto* l = playerName_.get()) {
        l->text = PlainName(name);
        l->color = color;
    }
    if (auto* hp = hpLine_.get()) hp->color = color;
    // The backing's width is the full bar: at 100, a fraction of 0.5 gives 50.
    maxWigth = hpBack_ ? hpBack_->layout.size.x : 100;
}

std::string PlayerUIHUD::name() const { return playerName_ ? playerName_->text : ""; }

void PlayerUIHUD::SetHP(float k) {
    // Compares with the last value written, not the last one passed in, so a slow drift still gets
    // through once it adds up to 0.0001.
    if (std::abs(k - prevHP_K) < kMinChange) return;
    prevHP_K = k;
    if (auto* hp = hpLine_.get()) hp->layout.size.x = maxWigth * k;
    ++barWrites;
}

void PlayerUIHUD::SetArmor(float k) {
    if (std::abs(k - prevArmor_K) < kMinChange) return;
    prevArmor_K = k;
    if (auto* a = armorLine_.get()) {
        a->layout.size.x = maxWigth * k;
        a->SetVisible(k > 0);
    }
    ++barWrites;
}

void PlayerUIHUD::Hide() {
    // The constructor puts the plate off screen but leaves `hidden` false, so the first Hide still
    // does its work.
    if (hidden) return;
    hidden = true;
    if (auto* p = rect_.get()) {
        p->layout.position = {0, kHiddenY};
        p->SetVisible(false);  // and out of the layout check's sight
    }
}

void PlayerUIHUD::PlaceAt(glm::vec2 at) {
    hidden = false;
    if (auto* p = rect_.get()) {
        p->layout.position = at;
        p->SetVisible(true);
    }
}

}  // namespace game
