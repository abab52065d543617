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
    b->layout = engine::UILayout::At({1, 1}, -fromBottomRight, size);
    return b;
}

}  // namespace

void WeaponHudPanel::Awake() {
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("WeaponHud");
    engine::Panel& hud = view->panel();
    hud.color = {0, 0, 0, 0};
    hud.SetVisible(false);
    hud_ = &hud;

    auto* cross = hud.Add<engine::Label>("crosshair", "+");
    cross->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {60, 60});
    cross->fontSize = 44;
    crosshair_ = cross;
    auto* ammo = hud.Add<engine::Label>("ammo", "");
    ammo->layout = engine::UILayout::At({1, 1}, {-190, -410}, {180, 50});
    ammo->fontSize = 34;
    ammo->alignment = engine::TextAlignment::MiddleRight;
    ammo_ = ammo;

    // A column over the medicine button, the scope over the reload, the picker at the top.
    grenade_ = SmallButton(hud, "grenade", "Grenade", {340, 210}, {130, 56});
    smoke_ = SmallButton(hud, "smoke_grenade", "Smoke", {340, 276}, {130, 56});
    molotov_ = SmallButton(hud, "molotov", "Molotov", {340, 342}, {130, 56});
    scope_ = SmallButton(hud, "scope", "Scope", {60, 480}, {110, 56});
    picker_ = SmallButton(hud, "weapon_picker", "", {0, 0}, {260, 56});
    picker_->layout = engine::UILayout::At({0.5f, 0}, {0, 36}, {260, 56});
    auto* prev = hud.Add<engine::Button>("weapon_prev", "<");
    prev->layout = engine::UILayout::At({0.5f, 0}, {-170, 36}, {56, 56});
    auto* next = hud.Add<engine::Button>("weapon_next", ">");
    next->layout = engine::UILayout::At({0.5f, 0}, {170, 36}, {56, 56});
    auto* list = hud.Add<engine::Panel>("weapon_list");
    list->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {520, 420});
    list->color = {0, 0, 0, 0.6f};
    list->SetVisible(false);
    list_ = list;

    // Each grenade button: its caption, and the count in its corner.
    for (engine::Button* b : {grenade_.get(), smoke_.get(), molotov_.get()}) {
        b->label().layout = engine::UILayout::Fill(6, 0, 34, 0);
        b->label().fontSize = 20;
        auto* n = b->Add<engine::Label>(b->id() + "_count", "0");
        n->layout = {{1, 0}, {1, 1}, {1, 0}, {-6, 0}, {28, 0}};
        n->fontSize = 22;
        n->alignment = engine::TextAlignment::MiddleRight;
    }
    picker_->label().verbatim = true;  // a gun's name, as the catalogue has it
    grenade_->onClick += [] { if (auto* in = GameInputController::instance.get()) in->GrenadeThrowBtnClick(); };
    smoke_->onClick += [] { if (auto* in = GameInputController::instance.get()) in->SmokeGrenadeThrowBtnClick(); };
    molotov_->onClick += [] { if (auto* in = GameInputController::instance.get()) in->MolotovThrowBtnClick(); };
    scope_->onClick += [] { ScopePressed->Invoke(); };
    auto* camera = hud.Add<engine::Button>("camera", "View");
    camera->layout = engine::UILayout::At({1, 0}, {-240, 40}, {110, 50});
    camera->onClick += [] { CameraPressed->Invoke(); };
    prev->onClick += [] { if (auto* w = OurWeapons()) w->SelectNextWeapon(-1); };
    next->onClick += [] { if (auto* w = OurWeapons()) w->SelectNextWeapon(1); };
    picker_->onClick += [this] {
        engine::Panel* l = list_.get();
        if (!l) return;
        if (l->visible()) {
            l->SetVisible(false);
        } else if (auto* w = OurWeapons()) {
            OpenList(*w);
        }
    };
    events_.Add(*CombatEvents::DamageNumber, [this](float, glm::vec3) { hitAt_ = app().time().time; });
}

void WeaponHudPanel::OpenList(PlayerWeaponManager& w) {
    engine::Panel* l = list_.get();
    if (!l) return;
    l->RemoveAllChildren();
    int row = 0;
    for (int index : w.UsableGuns()) {
        const auto& entry = w.gunPrefabsData[size_t(index)];
        auto* b = l->Add<engine::Button>("weapon_" + entry.id(), entry.def->gunInfo.gunTitle);
        b->label().verbatim = true;
        b->layout = engine::UILayout::At({0, 0}, {20 + 250 * float(row % 2), 20 + 56 * float(row / 2)}, {230, 48});
        b->onClick += [this, index] {
            if (auto* w = OurWeapons()) w->SelectWeapon(index);
            if (engine::Panel* list = list_.get()) list->SetVisible(false);
        };
        ++row;
    }
    l->SetVisible(true);
}

void WeaponHudPanel::Update() {
    PlayerWeaponManager* w = OurWeapons();
    CharacterMotor* self = OurCharacter();
    const bool alive = self && self->IsAlive();
    // Hidden in a vehicle: the car's controls take over (CarInputController).
    if (engine::Panel* hud = hud_.get()) hud->SetVisible(w != nullptr && !(self && self->isInCar()));
    if (!w) return;
    BaseWeaponScript* gun = w->currentWeapon();
    if (engine::Label* c = crosshair_.get()) {
        c->SetVisible(alive && gun && gun->def && gun->def->showCrosshair);
        const bool hit = hitAt_ >= 0 && app().time().time - hitAt_ < kHitFlashSeconds;
        c->color = hit ? glm::vec4(1, 0.25f, 0.2f, 1) : glm::vec4(1, 1, 1, 0.9f);
    }
    if (engine::Label* a = ammo_.get()) {
        const bool melee = gun && gun->def && IsMelee(gun->def->script);
        a->SetVisible(gun && !melee);
        if (gun) a->text = gun->isReloading ? "..." : std::to_string(gun->ammo) + "/" + std::to_string(gun->MAX_AMMO);
    }
    auto count = [](engine::Button* b, int n) {
        if (!b) return;
        if (auto* label = b->Find<engine::Label>(b->id() + "_count")) label->text = std::to_string(n);
        b->interactable = n > 0;
    };
    count(grenade_.get(), w->grenadesCount);
    count(smoke_.get(), w->smokeGrenadesCount);
    count(molotov_.get(), w->molotovGrenadesCount);
    if (engine::Button* s = scope_.get()) s->SetVisible(gun && gun->def && gun->def->hasSniperMode);
    if (engine::Button* p = picker_.get(); p && gun && gun->def) p->SetText(gun->def->gunInfo.gunTitle);
}

}  // namespace game
