// How each character looks: its body follows the gun in hand (attack, reload, draw, grenade
// throw, the way of holding it) and its seat (driving or riding poses, the whole body shown
// to its owner while seated), and the report shows "anim" (each animator layer and its
// active state) and "clothing" (worn set, team texture, whole body or arms only).
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/Vehicle.h"

#include "game/character/CharacterAnimation.h"
#include "game/character/Characters.h"
#include "game/character/CharacterMotor.h"
#include "game/character/PlayerClothingManager.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"

namespace game {

namespace {

using nlohmann::ordered_json;

// Plays on the body what the weapons and the seat do: the weapons pace the shots with their
// own animator, the body shows them; a seat puts the body into the driving pose. Added to
// every character.
class BodyPoseMirror : public engine::Component {
public:
    void Start() override {
        motor_ = GetComponent<CharacterMotor>();
        body_ = GetComponent<CharacterAnimation>();
        clothing_ = GetComponent<PlayerClothingManager>();
        weapons_ = GetComponent<PlayerWeaponManager>();
        seat_ = GetComponent<CharacterSeat>();
    }
    void Update() override {
        FollowSeat();
        FollowGun();
    }

private:
    void FollowSeat() {
        CharacterMotor* motor = motor_.get();
        CharacterAnimation* body = body_.get();
        if (!motor || !body) return;
        const bool seated = motor->isInCar();
        if (seated == seated_) return;
        seated_ = seated;
        PlayerClothingManager* clothing = clothing_.get();
        if (seated) {
            const CharacterSeat* seat = seat_.get();
            const Vehicle* car = seat ? seat->vehicle() : nullptr;
            // Astride a bike or a horse the legs ride; everything else is a seat.
            const bool astride = car && (car->vehicleType == VehicleType::Moto || car->vehicleType == VehicleType::Horse);
            body->OnEnterVehicle(astride ? 1.0f : 0.0f);
            if (clothing) clothing->OnEnterVehicle();
        } else {
            body->OnLeaveVehicle();
            if (clothing && motor->IsAlive()) clothing->OnLeaveVehicle();
        }
    }

    void FollowGun() {
        PlayerWeaponManager* weapons = weapons_.get();
        CharacterAnimation* body = body_.get();
        engine::Animator* gunAnimator = weapons ? weapons->animator() : nullptr;
        if (!body || !gunAnimator) return;
        if (!placeholderHidden_) {
            // The gun in hand is the weapons' own model now.
            if (engine::GameObject* m = body->model())
                for (engine::Transform* t : AllBelow(m->transform()))
                    if (t->gameObject().name() == "HeldGunPlaceholder") t->gameObject().SetActive(false);
            placeholderHidden_ = true;
        }
        const BaseWeaponScript* gun = weapons->currentWeapon();
        const WeaponDef* def = gun ? gun->def : nullptr;
        if (def) body->SetGunIndex(def->animIndex);
        const std::string state(gunAnimator->CurrentStateName(0));
        if (state == last_) return;
        if (state == "Attack") {
            // The body's attack cycle keeps step with the gun's.
            if (def && def->attack.seconds > 0) body->SetAttackSpeed(kBodyAttackSeconds / def->attack.seconds);
            body->Shoot();
        } else if (state == "Reload") {
            body->ReloadR();
        } else if (state == "GrenadeThrow") {
            body->ThrowGrenade();
        } else if (state == "Draw") {
            body->OnWeaponSwitched(def ? def->animIndex : 0);
        } else if (last_ == "Attack") {
            body->UnShoot();
        }
        last_ = state;
    }

    static constexpr float kBodyAttackSeconds = 0.3f;  // content/anim/clips/Attack.json
    static std::vector<engine::Transform*> AllBelow(engine::Transform& root) {
        std::vector<engine::Transform*> out, stack{&root};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            out.push_back(t);
            for (engine::Transform* c : t->children()) stack.push_back(c);
        }
        return out;
    }
    engine::Ref<CharacterMotor> motor_;
    engine::Ref<CharacterAnimation> body_;
    engine::Ref<PlayerClothingManager> clothing_;
    engine::Ref<PlayerWeaponManager> weapons_;
    engine::Ref<CharacterSeat> seat_;
    std::string last_ = "Idle";
    bool placeholderHidden_ = false;
    bool seated_ = false;
};

void AddLook(const CharacterMotor& c, ordered_json& j) {
    if (const auto* a = c.GetComponent<CharacterAnimation>()) {
        ordered_json anim = ordered_json::object();
        for (const auto& [layer, state] : a->LayerStates()) anim[layer] = state;
        j["anim"] = anim;
    }
    if (auto* clothing = c.GetComponent<PlayerClothingManager>()) {
        ordered_json look;
        look["set"] = clothing->set;
        if (const PlayerSet* s = clothing->worn()) {
            look["texture"] = s->FullBody.mainTexture;
            look["arms"] = s->LeftArm.activeSelf();
            look["bodyLayer"] = s->FullBody.layer();
        }
        j["clothing"] = look;
    }
}

}  // namespace

void InstallAnimPart(GameClient& client) {
    engine::App* app = &client.app();
    // Every character that joins the registry, ours included, gets its mirror once.
    auto attach = [](PlayerRef player) {
        if (CharacterMotor* c = AsCharacter(player.get()))
            if (!c->GetComponent<BodyPoseMirror>()) c->gameObject().AddComponent<BodyPoseMirror>();
    };
    GameController::PlayerJoined.in(*app).Subscribe(attach);
    GameController::OurPlayerCreated.in(*app).Subscribe(attach);
    client.AddReportSection([](ordered_json& r) {
        GameController* gc = GameController::instance.get();
        if (!gc) return;
        if (r.contains("self"))
            if (const CharacterMotor* self = OurCharacter(gc)) AddLook(*self, r["self"]);
        if (!r.contains("characters")) return;
        for (ordered_json& entry : r["characters"]) {
            if (!entry.contains("viewId")) continue;
            const int32_t id = entry["viewId"].get<int32_t>();
            for (const CharacterMotor* c : RoomCharacters(gc))
                if (c->viewId() == id) AddLook(*c, entry);
        }
    });
}

}  // namespace game
