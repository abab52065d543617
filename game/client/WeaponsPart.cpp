// The weapons' part of the client: weapons on every character, the weapons pool in every map
// scene, the aim each frame (the active camera's target point, or the script's `aim`), the
// reload and grenade buttons, the script's aim, weapon and grenade commands, and the weapon
// keys of the report.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/cameras/FPSCamera.h"
#include "game/cameras/TPSCamera.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/CombatEvents.h"
#include "game/hud/GameWindow.h"
#include "game/hud/HUDManager.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/combat/WeaponsSetup.h"
#include "game/economy/StorageController.h"
#include "game/input/GameInputController.h"
#include "game/input/WeaponHudPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/ui/MenuWidgets.h"
#include "game/match/GameController.h"

namespace game {

namespace {

using Command = HeadlessScript::Command;

// The script's aim: a player's copy to look at each frame, until the next aim or look.
struct ScriptAim {
    std::string name;
    bool head = false;
    bool active = false;
    bool ownsOverride = false;  // the override of the weapons' aim is this script's
    glm::vec3 point{0};         // where it aims this frame
    engine::Ref<TPSCamera> camera;
    AutoShootAim autoShoot;  // the third-person camera's
};

CharacterMotor* FindByName(const std::string& name) {
    for (CharacterMotor* c : RoomCharacters(GameController::instance.get()))
        if (c->playerName() == name) return c;
    return nullptr;
}

glm::vec3 AimPointOn(CharacterMotor& target, bool head) {
    return target.transform().position() + glm::vec3(0, head ? 1.62f : 1.1f, 0);
}

// Each frame: where our character's guns point, and the input's shoot mode for the gun in hand.
void AddAimHook(GameClient& client, std::shared_ptr<ScriptAim> aim) {
    client.AddFrameHook([aim] {
        CharacterMotor* self = OurCharacter();
        PlayerWeaponManager* w = WeaponsOf(self);
        if (!w) return;
        GameInputController* input = GameInputController::instance.get();
        if (input) {
            if (aim->active && glm::length(input->mouseDelta) > 0) aim->active = false;  // a look drag takes over
            w->autoShoot = StorageController::AutoShootEnabled();
            if (BaseWeaponScript* gun = w->currentWeapon()) input->SetShootBtnMode(gun->shootBtnMode());
        }
        if (aim->active) {
            if (CharacterMotor* target = FindByName(aim->name)) {
                const glm::vec3 p = AimPointOn(*target, aim->head);
                aim->point = p;
                w->bulletTargetPoint = p;
                w->hasBulletTargetPoint = true;
                w->aimOverride = aim->ownsOverride = true;
                self->SetTargetAndLookPoint(p, 0);
                return;
            }
        }
        if (aim->ownsOverride) w->aimOverride = aim->ownsOverride = false;
        if (w->aimOverride) return;  // someone else aims this character (a bot's brain, a tool)
        // The active camera's target point: where its aim ray meets the world.
        if (!aim->camera) aim->camera = engine::Ref<TPSCamera>(self->app().world().FindObjectOfType<TPSCamera>());
        if (TPSCamera* cam = aim->camera.get(); cam && cam->isActiveAndEnabled()) {
            w->bulletTargetPoint = cam->bulletTargetPoint;
            w->hasBulletTargetPoint = true;
            // Auto-shoot along the third-person aim too.
            const glm::vec3 origin = cam->transform().position();
            const glm::vec3 toward = cam->bulletTargetPoint - origin;
            if (glm::length(toward) > 1e-3f)
                aim->autoShoot.Update(origin, glm::normalize(toward), FPSCamera::kAimDistance,
                                      FPSCamera::kMissDistance, float(self->app().time().deltaTime));
        }
    });
}

// Each frame: the in-game window's auto-shoot delay sprite, filled by how long the active
// camera's aim has rested on an enemy against the gun's delay; shown while auto-shoot is
// on and the gun in hand wants it.
void AddAutoShootDelayHook(GameClient& client, std::shared_ptr<ScriptAim> aim) {
    client.AddFrameHook([aim] {
        GameWindow* window = GameWindow::instance.get();
        if (!window) return;
        CharacterMotor* self = OurCharacter();
        PlayerWeaponManager* w = WeaponsOf(self);
        BaseWeaponScript* gun = w ? w->currentWeapon() : nullptr;
        const bool show = gun && w->autoShoot && gun->gunInfo.showAutoShootDelaySprite && self->IsAlive() && !self->isInCar();
        window->ShowAutoShootDelaySprite(show);
        if (!show) return;
        FPSCamera* fps = FPSCamera::instance.get();
        const AutoShootAim& active = fps && fps->isActiveAndEnabled() ? fps->autoShoot : aim->autoShoot;
        window->SetAutoShootDelaySpriteK(active.Fill(gun->gunInfo.current().autoShootAimDelay));
    });
}

void ToggleCameras(engine::App& app);

struct ScopeState {
    bool fromThirdPerson = false;  // the scope went up in third person: coming down goes back
    engine::Ref<TPSCamera> thirdPerson;  // found once per scene
};

// Each frame: the window's scope panel while the camera in use looks through a scope; a gun
// without a scope in hand (after a switch), a seat or a death takes the scope down.
void AddScopeHook(GameClient& client, std::shared_ptr<ScopeState> scope) {
    engine::App* app = &client.app();
    client.AddFrameHook([app, scope] {
        FPSCamera* fps = FPSCamera::instance.get();
        CharacterMotor* self = OurCharacter();
        if (!fps && !self) return;  // the menu
        if (!scope->thirdPerson) scope->thirdPerson = engine::Ref<TPSCamera>(app->world().FindObjectOfType<TPSCamera>());
        TPSCamera* tps = scope->thirdPerson.get();
        PlayerWeaponManager* w = WeaponsOf(self);
        BaseWeaponScript* gun = w ? w->currentWeapon() : nullptr;
        const bool allowed = gun && gun->def && gun->def->hasSniperMode && self->IsAlive() && !self->isInCar();
        const bool fpsScoped = fps && fps->isActiveAndEnabled() && fps->isInSniperMode;
        const bool tpsScoped = tps && tps->isActiveAndEnabled() && tps->isInSniperMode;
        if (!(fps && fps->isActiveAndEnabled())) scope->fromThirdPerson = false;  // V took it elsewhere
        if (!allowed && fpsScoped) {
            fps->EnterSniperMode(false);
            // After a switch to a gun without a scope, back to the view the scope came from.
            if (scope->fromThirdPerson && self && self->IsAlive() && !self->isInCar()) ToggleCameras(*app);
            scope->fromThirdPerson = false;
        }
        if (!allowed && tpsScoped) tps->ExitSniperMode();
        if (GameWindow* window = GameWindow::instance.get()) window->OnEnterSniperMode(allowed && (fpsScoped || tpsScoped));
    });
}

void ToggleCameras(engine::App& app) {
    TPSCamera* tps = app.world().FindObjectOfType<TPSCamera>();
    FPSCamera* fps = FPSCamera::instance.get();
    if (!tps || !fps) return;
    if (fps->isActiveAndEnabled()) {
        fps->Disable();
        tps->Enable();
    } else {
        tps->Disable();
        fps->Enable();
    }
}

void RegisterAim(GameClient& client, std::shared_ptr<ScriptAim> aim) {
    client.script().Register("aim", [aim](const Command& c, std::string& error) {
        if (c.args.empty() || c.args.size() > 2 || (c.args.size() == 2 && c.args[1] != "head" && c.args[1] != "body")) {
            error = "aim takes a player name and head or body";
            return true;
        }
        if (!FindByName(c.args[0]) || !OurCharacter()) return false;  // not in the room yet
        aim->name = c.args[0];
        aim->head = c.args.size() == 2 && c.args[1] == "head";
        aim->active = true;
        return true;
    }, "aim NAME [head|body]");
}

void RegisterWeapon(GameClient& client) {
    client.script().Register("weapon", [](const Command& c, std::string& error) {
        if (c.args.size() != 1) {
            error = "weapon takes a gun id, next or prev";
            return true;
        }
        PlayerWeaponManager* w = WeaponsOf(OurCharacter());
        if (!w || !w->currentWeapon()) return false;  // until the first gun is in hand
        if (c.args[0] == "next" || c.args[0] == "prev") {
            w->SelectNextWeapon(c.args[0] == "next" ? 1 : -1);
        } else if (w->IndexOf(c.args[0]) < 0) {
            error = "no gun " + c.args[0];
        } else {
            w->SelectWeapon(c.args[0]);
        }
        return true;
    }, "weapon ID|next|prev");
}

void RegisterGrenade(GameClient& client) {
    client.script().Register("grenade", [](const Command& c, std::string& error) {
        BulletType kind = BulletType::Grenade;
        if (c.args.size() == 1 && c.args[0] == "smoke") kind = BulletType::SmokeGrenade;
        else if (c.args.size() == 1 && c.args[0] == "molotov") kind = BulletType::Molotov;
        else if (!c.args.empty()) {
            error = "grenade takes nothing, smoke or molotov";
            return true;
        }
        PlayerWeaponManager* w = WeaponsOf(OurCharacter());
        if (!w) return false;
        w->ThrowGrenade(kind);
        return true;
    }, "grenade [smoke|molotov]");
}

void AddReport(GameClient& client) {
    client.AddReportSection([](nlohmann::ordered_json& r) {
        GameController* gc = GameController::instance.get();
        if (!gc) return;
        if (r.contains("self")) {
            if (PlayerWeaponManager* w = WeaponsOf(OurCharacter(gc))) {
                if (BaseWeaponScript* gun = w->currentWeapon()) {
                    r["self"]["weapon"] = {{"id", gun->id()}, {"index", w->CurrentWeaponIndex}, {"ammo", gun->ammo},
                                           {"maxAmmo", gun->MAX_AMMO}, {"reloading", gun->isReloading}};
                }
                r["self"]["grenades"] = {{"grenade", w->grenadesCount}, {"smoke", w->smokeGrenadesCount},
                                         {"molotov", w->molotovGrenadesCount}};
                r["self"]["shots"] = w->shotsSinceSpawn;
            }
        }
        if (r.contains("characters") && r["characters"].is_array()) {
            for (auto& entry : r["characters"]) {
                if (!entry.contains("viewId")) continue;
                const int32_t id = entry["viewId"].get<int32_t>();
                for (CharacterMotor* c : RoomCharacters(gc)) {
                    if (c->viewId() != id) continue;
                    if (PlayerWeaponManager* w = WeaponsOf(c))
                        if (BaseWeaponScript* gun = w->currentWeapon()) entry["weapon"] = gun->id();
                }
            }
        }
    });
}

}  // namespace

void InstallWeaponsPart(GameClient& client) {
    engine::App* app = &client.app();
    InstallWeapons(client.app());
    client.app().scenes().SceneLoaded.Subscribe([app](const std::string& scene) {
        if (scene == "MainMenu") return;
        AddWeaponsPool(app->world());
        // The first-person camera waits, off, on the main camera beside the third-person one.
        if (TPSCamera* tps = app->world().FindObjectOfType<TPSCamera>())
            tps->gameObject().AddComponent<FPSCamera>()->SetEnabled(false);
        engine::GameObject* hud = app->world().Create("WeaponHud");
        hud->AddComponent<engine::UIView>("WeaponHud");
        hud->AddComponent<WeaponHudPanel>();
        // The HUD's captions in the language in use.
        engine::Panel& panel = hud->GetComponent<engine::UIView>()->panel();
        for (const char* id : {"grenade", "smoke_grenade", "molotov", "scope"})
            if (auto* button = panel.Find<engine::Button>(id)) MenuWidgets::Localize(*hud, button->label(), id);
        if (auto* button = panel.Find<engine::Button>("camera")) MenuWidgets::Localize(*hud, button->label(), "camera_view");
    });
    // The scope is looked through: from third person it goes up in first person, facing where
    // the third-person camera looked, and coming down goes back (a zoomed third-person camera
    // shows only our own back).
    auto scope = std::make_shared<ScopeState>();
    WeaponHudPanel::ScopePressed->Subscribe([app, scope] {
        FPSCamera* fps = FPSCamera::instance.get();
        TPSCamera* tps = app->world().FindObjectOfType<TPSCamera>();
        CharacterMotor* self = OurCharacter();
        if (!fps || !self) return;
        if (fps->isActiveAndEnabled()) {
            fps->EnterSniperMode();
            if (!fps->isInSniperMode && scope->fromThirdPerson) {
                scope->fromThirdPerson = false;
                ToggleCameras(*app);
            }
        } else if (tps && tps->isActiveAndEnabled()) {
            self->transform().SetEulerAngles({0, tps->transform().eulerAngles().y, 0});
            ToggleCameras(*app);
            fps->EnterSniperMode(true);
            scope->fromThirdPerson = true;
        }
    });
    // Our hits' damage floats up in the in-game window.
    CombatEvents::DamageNumber->Subscribe([](float damage, glm::vec3 at) {
        if (HUDManager* hud = HUDManager::instance.get()) hud->ShowTextDamage(damage, at);
    });
    // First or third person: V and the HUD's camera button.
    WeaponHudPanel::CameraPressed->Subscribe([app] { ToggleCameras(*app); });
    client.AddFrameHook([app] {
        if (engine::Input::Of(*app).GetKeyDown(engine::KeyCode::V) && OurCharacter()) ToggleCameras(*app);
    });
    auto aim = std::make_shared<ScriptAim>();
    AddAimHook(client, aim);
    AddAutoShootDelayHook(client, aim);
    AddScopeHook(client, scope);
    // While the script aims, the camera's look point is the aim point too, so the body turns
    // to it (and the third-person turn before a shot measures against it).
    auto cameraSink = *TPSCamera::lookPointSink;
    *TPSCamera::lookPointSink = [aim, cameraSink](glm::vec3 point, CamMode mode) {
        if (aim->active && aim->ownsOverride) point = aim->point;
        if (cameraSink) cameraSink(point, mode);
    };
    RegisterAim(client, aim);
    RegisterWeapon(client);
    RegisterGrenade(client);
    AddReport(client);
}

}  // namespace game
