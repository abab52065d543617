/*
 * Builds the on-foot weapon HUD once in Awake and then copies the state of our character's weapons
 * into it every frame. Nothing about the weapons is kept here: Update asks for the weapon manager
 * afresh, so a respawned or missing character needs no special handling. Presses go the other way,
 * to GameInputController for grenades and to the ScopePressed and CameraPressed events for the
 * view. The ammunition and the gun's name are handed to the WeaponSelectionWidget, which owns
 * those controls.
 */
#include "game/input/WeaponHudPanel.h"

#include <string>

#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/input/GameInputController.h"
#include "game/input/WeaponSelectionWidget.h"
#include "game/match/GameController.h"

namespace game {

namespace {

PlayerWeaponManager* OurWeapons() {
    CharacterMotor* self = OurCharacter();
    return self ? self->GetComponent<PlayerWeaponManager>() : nullptr;
}

engine::Button* SmallButton(engine::Panel& hud, const char* id, const char* text, glm::vec2 fromBottomRight,
                            glm::vec2 size = {110, 60}) {
    auto* b = hud.Add<engine::Button>(id, text);
    // Callers give positive distances from the bottom right corner, which are negated here: {340,
    // 210} becomes an offset of {-340, -210}.
    b->layout = engine::UILayout::At({1, 1}, -fromBottomRight, size);
    return b;
}

}  // namespace

void WeaponHudPanel::Awake() {
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("WeaponHud");
    engine::Panel& hud = view->panel();
    hud.color = {0, 0, 0, 0};
    // Stays hidden until Update has found our weapons.
    hud.SetVisible(false);
    hud_ = &hud;

    auto* cross = hud.Add<engine::Label>("crosshair", "+");
    cross->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {60, 60});
    cross->fontSize = 44;
    crosshair_ = cross;

    // A column over the medicine button, the scope over the reload, the picker at the top.
    grenade_ = SmallButton(hud, "grenade", "Grenade", {340, 210}, {130, 56});
    smoke_ = SmallButton(hud, "smoke_grenade", "Smoke", {340, 276}, {130, 56});
    molotov_ = SmallButton(hud, "molotov", "Molotov", {340, 342}, {130, 56});
    scope_ = SmallButton(hud, "scope", "Scope", {60, 480}, {110, 56});
    auto* picker = gameObject().AddComponent<WeaponSelectionWidget>();
    picker->Build(hud);
    picker_ = engine::Ref<WeaponSelectionWidget>(picker);

    // Each grenade button: its caption, and the count in its corner.
    for (engine::Button* b : {grenade_.get(), smoke_.get(), molotov_.get()}) {
        // The inset of 34 is the count's width of 28 plus its margin of 6, which keeps the caption
        // clear of the number.
        b->label().layout = engine::UILayout::Fill(6, 0, 34, 0);
        b->label().fontSize = 20;
        // Update finds this label again by the same id, such as "grenade_count", so the suffix has
        // to match there.
        auto* n = b->Add<engine::Label>(b->id() + "_count", "0");
        n->layout = {{1, 0}, {1, 1}, {1, 0}, {-6, 0}, {28, 0}};
        n->fontSize = 22;
        n->alignment = engine::TextAlignment::MiddleRight;
    }
    // The controller is looked up at the press, not captured, so the button does nothing while
    // there is none.
    grenade_->onClick += [] { if (auto* in = GameInputController::instance.get()) in->GrenadeThrowBtnClick(); };
    smoke_->onClick += [] { if (auto* in = GameInputController::instance.get()) in->SmokeGrenadeThrowBtnClick(); };
    molotov_->onClick += [] { if (auto* in = GameInputController::instance.get()) in->MolotovThrowBtnClick(); };
    scope_->onClick += [] { ScopePressed->Invoke(); };
    auto* camera = hud.Add<engine::Button>("camera", "View");
    camera->layout = engine::UILayout::At({1, 0}, {-240, 40}, {110, 50});
    camera->onClick += [] { CameraPressed->Invoke(); };
    // Only the moment of the hit is stored; the amount and the place are ignored, and Update works
    // out the flash from the time passed.
    events_.Add(*CombatEvents::DamageNumber, [this](float, glm::vec3) { hitAt_ = app().time().time; });
}

void WeaponHudPanel::Update() {
    PlayerWeaponManager* w = OurWeapons();
    CharacterMotor* self = OurCharacter();
    const bool alive = self && self->IsAlive();
    // Hidden in a vehicle: the car's controls take over (CarInputController).
    if (engine::Panel* hud = hud_.get()) hud->SetVisible(w != nullptr && !(self && self->isInCar()));
    // Comes after the visibility step, so that losing the character also hides the HUD. In a
    // vehicle the weapons are still there and the hidden controls go on being updated.
    if (!w) return;
    BaseWeaponScript* gun = w->currentWeapon();
    if (engine::Label* c = crosshair_.get()) {
        c->SetVisible(alive && gun && gun->def && gun->def->showCrosshair);
        // A negative hitAt_ means no hit yet; without that test the crosshair would flash during
        // the first moments of the clock. A hit at 10.00 s colours it until 10.15 s.
        const bool hit = hitAt_ >= 0 && app().time().time - hitAt_ < kHitFlashSeconds;
        c->color = hit ? glm::vec4(1, 0.25f, 0.2f, 1) : glm::vec4(1, 1, 1, 0.9f);
    }
    if (WeaponSelectionWidget* picker = picker_.get()) {
        const bool melee = gun && gun->def && IsMelee(gun->def->script);
        picker->ShowAmmo(gun && !melee);
        // While reloading, dots take the place of the numbers; otherwise a gun with 12 rounds and
        // a MAX_AMMO of 30 reads "12/30".
        if (gun && gun->isReloading) picker->SetAmmoText("...");
        else if (gun) picker->SetAmmoCount(gun->ammo, gun->MAX_AMMO);
        if (gun && gun->def) picker->SetWeaponIcon(gun->def->gunInfo.gunTitle);
    }
    auto count = [](engine::Button* b, int n) {
        if (!b) return;
        if (auto* label = b->Find<engine::Label>(b->id() + "_count")) label->text = std::to_string(n);
        // A kind that has run out keeps its button on screen, showing 0, but it cannot be pressed.
        b->interactable = n > 0;
    };
    count(grenade_.get(), w->grenadesCount);
    count(smoke_.get(), w->smokeGrenadesCount);
    count(molotov_.get(), w->molotovGrenadesCount);
    if (engine::Button* s = scope_.get()) s->SetVisible(gun && gun->def && gun->def->hasSniperMode);
}

}  // namespace game
