/*
 * Builds, shows and fires the guns and hand grenades of one character, on the owner's client and
 * on the copies other clients hold. The owner's trigger passes through StartShoot and
 * BeginShooting, which start the attack here and tell the other clients to do the same. The attack
 * clip of a separate animator then times everything: its events call back into the manager, which
 * lets the gun shoot, swing, reload or throw. A gun travels over the network as its index in
 * gunPrefabsData, so that list must come out in the same order on every client. isNowShooting_,
 * pendingShot_, throwKind_ and the gun's isReloading decide together what may start. Awake must
 * build the gun list and containers before Start picks the first gun.
 */
#include "game/combat/PlayerWeaponManager.h"

#include <algorithm>
#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterSync.h"
#include "game/combat/Arsenal.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/CloseRangeWeapons.h"
#include "game/combat/FiringRules.h"
#include "game/combat/GunBuilder.h"
#include "game/combat/Grenades.h"
#include "game/combat/WeaponsPoolManager.h"
#include "game/economy/DataModel.h"
#include "game/economy/PlayerGunPrefabData.h"
#include "game/economy/StorageController.h"
#include "game/match/GameController.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameMode.h"
#include "game/match/MatchContext.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// ControllerFor writes these same hashes into each controller's parameters, so SetBool and
// SetFloat find them.
const uint32_t kIsAttack = engine::Animator::StringToHash("IsAttack");
const uint32_t kWeaponIndex = engine::Animator::StringToHash("WeaponIndex");
// Each path is the layer name, a dot and the state name, exactly as ControllerFor spells them.
// Renaming one side alone leaves Play without a matching state.
constexpr const char* kAttack = "TopMovement.Attack";
constexpr const char* kIdle = "TopMovement.Idle";
constexpr const char* kReload = "TopMovement.Reload";
constexpr const char* kThrow = "TopMovement.GrenadeThrow";
constexpr const char* kDraw = "TopMovement.Draw";

// Turns a weapon's timing data into a clip that holds only a length and events, no movement. A
// length of 0 becomes 0.01 s, so the clip always has some duration.
std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, const WeaponClip& data, bool loop) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->lengthSeconds = std::max(0.01f, data.seconds);
    clip->loop = loop;
    for (const ClipEvent& e : data.events) {
        engine::AnimationEvent ev;
        // An event set later than the end is pulled back to the end. With 0.5 s of clip and an
        // event at 0.6 s, it lands at 0.5 s.
        ev.time = std::min(e.time, clip->lengthSeconds);
        ev.functionName = e.name;
        clip->events.push_back(ev);
    }
    clip->Finish();
    return clip;
}

// Searches depth first: each child is tested, then its whole branch, before the next sibling. The
// starting transform itself is not tested, and null means no descendant has the name.
engine::Transform* FindDeep(engine::Transform& t, std::string_view name) {
    for (engine::Transform* c : t.children()) {
        if (c->gameObject().name() == name) return c;
        if (engine::Transform* found = FindDeep(*c, name)) return found;
    }
    return nullptr;
}

bool InBattleRoyale() { return IsBattleRoyale(CurrentGameMode.get()); }

}  // namespace

// A gun outside the catalogue has nothing to be bought from, so it counts as bought.
bool PlayerWeaponManager::GunEntry::IsBought() const { return !catalogue || catalogue->IsBought(); }

// The throw clip shared by all guns: the grenade leaves the hand at 0.35 s, the gun comes back at
// 0.7 s and the clip ends at 0.8 s. The event names must match the handlers in Awake letter for
// letter, odd spelling included.
const WeaponDef& PlayerWeaponManager::GrenadeThrowDef() {
    static const WeaponDef def = [] {
        WeaponDef d;
        d.id = "GrenadeThrow";
        d.attack.seconds = 0.8f;
        d.attack.events = {{"TwrowGrenadeEvent", 0.35f}, {"TwrowGrenadeEventEnd", 0.7f}};
        return d;
    }();
    return def;
}

// Builds one layer with five states. Reload, throw and draw return to idle by themselves; the
// attack of a gun that does not loop has no way out here, and OnShootCycleEnded plays idle for it.
// The cache key is the definition's address, so definitions must not move once used.
std::shared_ptr<const engine::AnimatorController> PlayerWeaponManager::ControllerFor(const WeaponDef& def) {
    // One controller per gun for the process: they are immutable and shared by every animator.
    static std::map<const WeaponDef*, std::shared_ptr<const engine::AnimatorController>> cache;
    if (auto it = cache.find(&def); it != cache.end()) return it->second;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Weapon." + def.id;
    c->parameters.push_back({"IsAttack", kIsAttack, engine::AnimatorParameterType::Bool, 0});
    c->parameters.push_back({"WeaponIndex", kWeaponIndex, engine::AnimatorParameterType::Float, def.animIndex});
    engine::AnimatorLayer layer;
    layer.name = "TopMovement";
    // Returns the new state's position in the layer, which the transitions below use as their from
    // and to.
    auto state = [&](const std::string& name, int clip) {
        engine::AnimatorState s;
        s.name = name;
        s.motion.clip = clip;
        layer.states.push_back(s);
        return int(layer.states.size()) - 1;
    };
    // Clip -1 gives idle no clip, so it fires no events.
    const int idle = state("Idle", -1);
    const int attack = state("Attack", c->AddClip(Clip(def.id + ".Attack", def.attack, def.isLoopShooting)));
    const int reload = state("Reload", c->AddClip(Clip(def.id + ".Reload", def.reload, false)));
    const int grenade = state("GrenadeThrow", c->AddClip(Clip("GrenadeThrow", GrenadeThrowDef().attack, false)));
    const int draw = state("Draw", c->AddClip(Clip("Draw", WeaponClip{0.3f, {}}, false)));
    layer.defaultState = idle;
    // Adds the return to idle after one full play of the clip, for example 0.3 s after a draw
    // begins.
    auto back = [&](int from) {
        engine::AnimatorTransition t;
        t.from = from;
        t.to = idle;
        t.hasExitTime = true;
        t.exitTime = 1;
        layer.transitions.push_back(t);
    };
    back(reload);
    back(grenade);
    back(draw);
    if (def.isLoopShooting) {
        // An automatic gun fires as long as the attack is on.
        engine::AnimatorTransition t;
        t.from = attack;
        t.to = idle;
        // Parameter 0 is IsAttack because it was pushed first above; adding a parameter before it
        // would break this condition.
        t.conditions.push_back({0, engine::AnimatorCondition::Mode::IfNot, 0});
        layer.transitions.push_back(t);
    }
    c->layers.push_back(std::move(layer));
    cache[&def] = c;
    return c;
}

// Finds the sibling components, lists the guns, creates the child objects and connects the events.
// No gun is built yet: that waits for the first CreateWeaponRPC.
void PlayerWeaponManager::Awake() {
    match_ = &MatchContext::Of(app());
    myPlayer = GetComponent<CharacterMotor>();
    view_ = GetComponent<net::NetworkView>();
    const Arsenal& arsenal = Arsenal::Get();
    MAX_GRENADES = arsenal.MAX_GRENADES;
    MAX_SMOKE_GRENADES = arsenal.MAX_SMOKE_GRENADES;
    MAX_MOLOTOV_GRENADES = arsenal.MAX_MOLOTOV_GRENADES;
    grenadesCount = MAX_GRENADES;
    smokeGrenadesCount = MAX_SMOKE_GRENADES;
    molotovGrenadesCount = MAX_MOLOTOV_GRENADES;
    if (myPlayer) medsCount = myPlayer->supplies.medicine;

    // The guns in a fixed order, the network index: the catalogue's, then the rest.
    const DataModel* dm = DataModel::instance.get();
    std::vector<const WeaponDef*> placed;
    if (dm) {
        for (const PlayerGunPrefabData& g : dm->PreviewGuns) {
            const WeaponDef* def = arsenal.Find(g.id);
            // Catalogue entries without a definition and mounted guns are left out, so an index in
            // gunPrefabsData can differ from the index in PreviewGuns. GetDropGuns translates back
            // by id.
            if (!def || IsMounted(def->script)) continue;
            // The entry keeps a pointer into PreviewGuns, so that list must not be rebuilt while
            // this manager lives.
            gunPrefabsData.push_back({def, &g, false});
            placed.push_back(def);
        }
    }
    // Adds the definitions the catalogue did not place. They are compared by address, which keeps
    // a gun from being listed twice.
    for (const WeaponDef& def : arsenal.weapons)
        if (!IsMounted(def.script) && std::find(placed.begin(), placed.end(), &def) == placed.end())
            gunPrefabsData.push_back({&def, nullptr, false});

    engine::GameObject* guns = engine::GameObject::Create("Guns", &gameObject());
    gunsContainer = engine::Ref<engine::GameObject>(guns);
    engine::GameObject* seats = engine::GameObject::Create("FpsPivots", &gameObject());
    seats->transform().SetLocalPosition(kEyes);  // until Start finds the spine
    fpsPivotsContainer = engine::Ref<engine::GameObject>(seats);
    engine::GameObject* pivot = engine::GameObject::Create("GrenadePivot", &gameObject());
    pivot->transform().SetLocalPosition({0.3f, 1.55f, 0.35f});
    grenadePivot_ = engine::Ref<engine::GameObject>(pivot);
    // The animator sits on its own child object, so its events keep coming while a gun is hidden.
    // Handlers that need a visible gun check for it themselves.
    engine::GameObject* pacer = engine::GameObject::Create("WeaponAnimator", &gameObject());
    auto* anim = pacer->AddComponent<engine::Animator>();
    animator_ = engine::Ref<engine::Animator>(anim);
    anim->AddEventHandler(*this, "ShootEvent", [this](const engine::AnimationEvent&) { OnShootEvent(); });
    anim->AddEventHandler(*this, "MeleeAttackEvent", [this](const engine::AnimationEvent&) { ApplyMeleeAttack(); });
    anim->AddEventHandler(*this, "ShootCycleEnded", [this](const engine::AnimationEvent&) { OnShootCycleEnded(); });
    anim->AddEventHandler(*this, "OnReloadFinished", [this](const engine::AnimationEvent&) { OnReloadFinished(); });
    anim->AddEventHandler(*this, "PlayReloadSound", [this](const engine::AnimationEvent&) {
        if (BaseWeaponScript* w = currentWeapon()) w->PlayReloadSound();
    });
    anim->AddEventHandler(*this, "PlayBoltSound", [this](const engine::AnimationEvent&) {
        if (BaseWeaponScript* w = currentWeapon()) w->PlayBoltSound();
    });
    anim->AddEventHandler(*this, "TwrowGrenadeEvent", [this](const engine::AnimationEvent&) { OnThrowGrenadeEvent(); });
    anim->AddEventHandler(*this, "TwrowGrenadeEventEnd",
                          [this](const engine::AnimationEvent&) { OnThrowGrenadeEventEnd(); });
    RegisterCalls();
    if (myPlayer) {
        // The character's trigger and life: the fire button, death, respawn, the late joiner's snapshot.
        // The events' owners are parts of the character, which may go before this manager
        // when the object is destroyed: their life tokens say whether there is still
        // anything to leave.
        events_.Add(myPlayer->ShootStarted, [this](CharacterMotor*, float s) { StartShoot(s); }, &myPlayer->lifeToken());
        events_.Add(myPlayer->ShootStopped, [this](CharacterMotor*) { StopShooting(); }, &myPlayer->lifeToken());
        // The trigger is released first, so firing has ended before the magazines are refilled.
        events_.Add(myPlayer->health().PlayerCrashed, [this](CharacterMotor*) {
            StopShooting();
            ResetAmmo();
        }, &myPlayer->health().lifeToken());
        events_.Add(myPlayer->health().PlayerRespawned, [this](CharacterMotor*) { OnRespawn(); },
                    &myPlayer->health().lifeToken());
        // Fills the three references with what the character would leave behind at the moment of
        // the call.
        myPlayer->health().deathLoot = [this](std::vector<uint8_t>& guns, uint8_t& grenades, uint8_t& meds) {
            guns = GetDropGuns();
            grenades = GetDropGrenades();
            meds = GetDropMeds();
        };
        // The owner ignores the snapshot, because its own choice is where that index comes from.
        events_.Add(myPlayer->sync().SnapshotWeapon, [this](uint8_t index) {
            if (!isMine()) CreateWeaponRPC(index);
        }, &myPlayer->sync().lifeToken());
    }
}

// Binds the network calls to their local halves. Start and stop go to the others only, since the
// owner has already acted, and the isMine checks keep it from acting twice. The remaining calls go
// to all clients, so the owner runs its own part through the same handler.
void PlayerWeaponManager::RegisterCalls() {
    if (!view_) return;
    using net::Sender;
    net::NetworkView& v = *view_;
    v.OnRpc("CreateWeaponRPC", Sender::Owner, [this](uint8_t index) { CreateWeaponRPC(index); });
    v.OnRpc("StartShootRPC", Sender::Owner, [this](float strength) {
        if (!isMine()) StartShootLocal(strength);
    });
    v.OnRpc("StopShootingRPC", Sender::Owner, [this]() {
        if (!isMine()) StopShootingLocal();
    });
    v.OnRpc("PushBulletRPC", Sender::Owner, [this](glm::vec3 pos, glm::vec3 rot, float time) {
        if (BaseWeaponScript* w = currentWeapon()) w->ShootFromRPC(pos, rot, time);
    });
    v.OnRpc("ThrowBulletRPC", Sender::Owner, [this](glm::vec3 pos, glm::vec3 rot, float strength) {
        if (BaseWeaponScript* w = currentWeapon()) w->ThrowFromRPC(pos, rot, strength);
    });
    v.OnRpc("ThrowGrenadeRPC", Sender::Owner, [this](uint8_t kind) { OnThrowGrenadeRpc(kind); });
    v.OnRpc("ReloadR", Sender::Owner, [this]() { OnReloadRpc(); });
}

// Moves the guns into the hand and the seats to the spine on every client, then picks the first
// gun. A copy stops after showing one; the owner goes on to its stored choice and its supplies.
void PlayerWeaponManager::Start() {
    // The guns sit in the figure's right hand when it has one, in place of its stand-in gun.
    if (engine::Transform* slot = FindDeep(transform(), "GunSlot"); slot && gunsContainer) {
        gunsContainer->transform().SetParent(slot, false);
        gunsContainer->transform().SetLocalPosition({0, 0, 0});
        gunsContainer->transform().SetLocalRotation({1, 0, 0, 0});
        // From here on CreateGun centres new guns in the hand, and Update no longer pitches them.
        inHand_ = true;
        if (engine::Transform* standIn = FindDeep(*slot, "HeldGunPlaceholder")) standIn->gameObject().SetActive(false);
        // A network call may have built a gun before Start ran, so guns that already exist are
        // centred too.
        for (auto& g : createdGuns)
            if (g) g->transform().SetLocalPosition({0, 0, 0});
    }
    // The seats pitch about the spine, as the upper body bends with the look.
    if (engine::Transform* spine = FindDeep(transform(), "Spine"); spine && fpsPivotsContainer) {
        // The spine's world position is turned into this object's space, because the container is
        // its direct child.
        fpsPivotsContainer->transform().SetLocalPosition(transform().InverseTransformPoint(spine->position()));
        // Existing seats were placed against the old container position, so they are worked out
        // again after the move.
        for (auto& g : createdGuns)
            if (g && g->fpsCameraPivot) PlaceSeat(*g->fpsCameraPivot, *g->def);
    }
    if (!isMine()) {
        // A copy shows a gun at once; the owner's call or state message replaces it.
        if (!CurrentWeapon) CreateWeaponRPC(CurrentWeaponIndex);
        return;
    }
    // Found marks are cleared before the battle royale gun is marked below; the other order would
    // wipe that mark.
    for (GunEntry& e : gunPrefabsData) e.isFinded = false;
    std::string chosen = SelectedGunId();
    if (InBattleRoyale()) {
        const int i = IndexOf(defaultBattleRoyaleGun);
        if (i >= 0) gunPrefabsData[size_t(i)].isFinded = true;
        chosen = defaultBattleRoyaleGun;
    }
    // A stored id that is not in the list falls back to defaultGun. If that is not listed either,
    // SelectWeapon does nothing.
    if (IndexOf(chosen) < 0) chosen = defaultGun;
    SelectWeapon(chosen);
    grenadesCount = MAX_GRENADES;
    smokeGrenadesCount = MAX_SMOKE_GRENADES;
    molotovGrenadesCount = MAX_MOLOTOV_GRENADES;
    SuppliesChanged->Invoke(this);
}

// Hands the owner's aim point to the current gun every frame. Copies return at once, as their
// shots arrive with a position and rotation.
void PlayerWeaponManager::Update() {
    BaseWeaponScript* w = currentWeapon();
    if (!w || !isMine()) return;
    // A character this client drives without a camera (a computer player) aims where it looks.
    GameController* gc = match_->controller();
    const bool ourPlayer = gc && myPlayer && gc->OurPlayer.get() == myPlayer;
    // A look point of exactly zero counts as no target, and aimOverride keeps an aim set elsewhere
    // from being replaced.
    if (!aimOverride && myPlayer && !ourPlayer && glm::length(myPlayer->TargetAndLookPoint) > 0) {
        bulletTargetPoint = myPlayer->TargetAndLookPoint;
        hasBulletTargetPoint = true;
    }
    w->targetPoint = bulletTargetPoint;
    w->hasTargetPoint = hasBulletTargetPoint;
    // Without a hand the gun points where the owner aims (copies hold it level).
    if (!inHand_ && hasBulletTargetPoint && gunsContainer) {
        engine::Transform& t = w->transform();
        const glm::vec3 d = bulletTargetPoint - t.position();
        // A target within 0.5 m gives no steady direction, so the gun keeps its last pitch.
        if (glm::length(d) > 0.5f) {
            // Raising the gun is a negative pitch. A target 10 m away and 2 m higher gives
            // atan2(2, 10), about 11.3 degrees, so the pitch is -11.3. Turning sideways is left to
            // the body.
            const float pitch = -glm::degrees(std::atan2(d.y, glm::length(glm::vec2(d.x, d.z))));
            t.SetLocalEulerAngles({std::clamp(pitch, -80.0f, 80.0f), 0, 0});
        }
    }
}

net::NetworkView* PlayerWeaponManager::view() const { return view_; }
// A character without a network view belongs to this client, so local play takes the owner's path.
bool PlayerWeaponManager::isMine() const { return !view_ || view_->isMine(); }
BaseWeaponScript* PlayerWeaponManager::currentWeapon() const { return CurrentWeapon.get(); }
engine::Animator* PlayerWeaponManager::animator() const { return animator_.get(); }

// ---- gun choice ----

int PlayerWeaponManager::IndexOf(const std::string& id) const {
    for (size_t i = 0; i < gunPrefabsData.size(); ++i)
        if (gunPrefabsData[i].id() == id) return int(i);
    return -1;
}

// Besides reading the choice, this stores defaultGun for a character that has none yet.
std::string PlayerWeaponManager::SelectedGunId() const {
    const std::string character = StorageController::SelectedPlayer();
    std::string id = StorageController::GetPlayerSelectedGun(character);
    if (id.empty()) {
        id = defaultGun;
        StorageController::SetPlayerSelectedGun(character, id);
    }
    return id;
}

void PlayerWeaponManager::SelectWeapon(const std::string& id) {
    const int i = IndexOf(id);
    if (i >= 0) SelectWeapon(i);
}

// The owner sends the choice to all, itself included, so its own switch happens in CreateWeaponRPC
// as well. A copy or a character without a view switches locally.
void PlayerWeaponManager::SelectWeapon(int index) {
    if (index < 0) return;
    if (isMine() && view_) {
        // The index travels as one byte. Without the cap, 300 would wrap to 44 and pick an
        // unrelated gun.
        view_->Rpc("CreateWeaponRPC", net::RpcTarget::All, uint8_t(std::min(index, 255)));
    } else {
        CreateWeaponRPC(index);
    }
}

// Puts a gun in the hand, building it on first use. An index outside the list becomes 0, so an odd
// value still shows a gun.
void PlayerWeaponManager::CreateWeaponRPC(int index) {
    if (gunPrefabsData.empty()) return;
    if (index < 0 || index >= int(gunPrefabsData.size())) index = 0;
    if (isMine()) {
        CurrentWeaponIndex = index;
        if (myPlayer) myPlayer->weaponIndex = uint8_t(index);
    }
    BaseWeaponScript* previous = currentWeapon();
    BaseWeaponScript* gun = CreateGun(index);
    if (!gun) return;
    // Firing must stop before CurrentWeapon changes, because StopShootingLocal acts on the current
    // gun. Choosing the gun already held skips this block but still plays the draw.
    if (previous && previous != gun) {
        if (isNowShooting_) StopShootingLocal();
        previous->gameObject().SetActive(false);
    }
    CurrentWeapon = engine::Ref<BaseWeaponScript>(gun);
    gun->gameObject().SetActive(true);
    if (engine::Animator* a = animator()) {
        // The controller comes first: it holds both the WeaponIndex parameter and the draw state
        // used next.
        a->SetController(ControllerFor(*gun->def));
        a->SetFloat(kWeaponIndex, gun->def->animIndex);
        a->Play(kDraw);
    }
    WeaponSwitched->Invoke(this, gun);
}

// Returns the existing gun for this definition, or builds one with its seat and callbacks. Each
// gun is kept for later switches. The index must already be in range, and null means BuildGun made
// nothing.
BaseWeaponScript* PlayerWeaponManager::CreateGun(int index) {
    const GunEntry& entry = gunPrefabsData[size_t(index)];
    for (const auto& g : createdGuns)
        if (g && g->def == entry.def) return g.get();
    engine::GameObject* parent = gunsContainer ? gunsContainer.get() : &gameObject();
    BaseWeaponScript* gun = BuildGun(*parent, *entry.def);
    if (!gun) return nullptr;
    if (inHand_) gun->transform().SetLocalPosition({0, 0, 0});
    if (fpsPivotsContainer) {
        engine::GameObject* seat = engine::GameObject::Create(entry.def->id, fpsPivotsContainer.get());
        PlaceSeat(*seat, *entry.def);
        gun->fpsCameraPivot = engine::Ref<engine::GameObject>(seat);
    }
    gun->parentNetworkView = engine::Ref<net::NetworkView>(view_);
    // The gun reports its shots and throws through this manager, in PushBulletForRPC and
    // ThrowBulletForRPC.
    gun->shootRPCDelegate = this;
    gun->throwRPCDelegate = this;
    // Sent to all, so the owner's own reload clip also starts from OnReloadRpc.
    gun->onReloadStarted = [this] {
        if (view_) view_->Rpc("ReloadR", net::RpcTarget::All);
    };
    createdGuns.push_back(engine::Ref<BaseWeaponScript>(gun));
    return gun;
}

// A gun's seat: the eyes moved by the gun's own offset (a scope's line, a shoulder weapon),
// level with the container.
void PlayerWeaponManager::PlaceSeat(engine::GameObject& seat, const WeaponDef& def) const {
    const glm::vec3 origin = fpsPivotsContainer ? fpsPivotsContainer->transform().localPosition() : glm::vec3(0);
    // The container's offset is taken away so that a seat ends up at the eyes wherever the
    // container is. With eyes at height 1.6, a gun offset of 0.05 and a container at 1.1, the
    // seat's local height is 0.55, which is 1.65 on the body.
    seat.transform().SetLocalPosition(kEyes + def.fpsCameraPivot - origin);
    seat.transform().SetLocalRotation({1, 0, 0, 0});
}

engine::GameObject* PlayerWeaponManager::FPSCameraPosition() const {
    BaseWeaponScript* w = currentWeapon();
    return w ? w->fpsCameraPivot.get() : nullptr;
}

std::vector<int> PlayerWeaponManager::UsableGuns() const {
    std::vector<int> out;
    const bool br = InBattleRoyale();
    for (size_t i = 0; i < gunPrefabsData.size(); ++i) {
        const GunEntry& e = gunPrefabsData[i];
        // Battle royale allows found guns only; other modes allow bought guns as well.
        if (e.isFinded || (!br && e.IsBought())) out.push_back(int(i));
    }
    return out;
}

void PlayerWeaponManager::SelectNextWeapon(int sign) {
    const std::vector<int> usable = UsableGuns();
    if (usable.empty()) return;
    SelectWeapon(FiringRules::StepWeapon(usable, CurrentWeaponIndex, sign));
}

// Switches on this client alone: unlike SelectWeapon, it sends nothing.
void PlayerWeaponManager::EquipGun(const std::string& id) {
    const int i = IndexOf(id);
    if (i >= 0) CreateWeaponRPC(i);
}

// Marks the gun as found without drawing it. UsableGuns and GetDropGuns read the mark.
void PlayerWeaponManager::OnFindedGun(const std::string& id) {
    if (!isMine()) return;
    const int i = IndexOf(id);
    if (i >= 0) gunPrefabsData[size_t(i)].isFinded = true;
}

void PlayerWeaponManager::HideCurrentGun(bool hide) {
    if (BaseWeaponScript* w = currentWeapon()) {
        // Stops the local firing only; no message goes out.
        if (hide && isNowShooting_) StopShootingLocal();
        w->gameObject().SetActive(!hide);
    }
}

// ---- firing ----

void PlayerWeaponManager::StartShoot(float holdStrength) {
    // A press does nothing while already firing, reloading, throwing or dead, or without a gun.
    BaseWeaponScript* w = currentWeapon();
    if (!w || isNowShooting_ || w->isReloading || throwKind_ != 0) return;
    if (myPlayer && !myPlayer->IsAlive()) return;
    GameController* gc = match_->controller();
    // With no controller the character counts as third person, so it turns before it fires.
    const bool thirdPerson = !gc || gc->cameraMode == CameraMode::TPS;
    if (thirdPerson && myPlayer) {
        if (myPlayer->isInRotatingState || pendingShot_) return;
        // An aim 30 degrees to the side waits for the turn; one within a degree fires at once.
        if (hasBulletTargetPoint && myPlayer->HorizontalDeltaAngleToTarget() > 1) {
            // Face the aim first, then fire; a released trigger cancels the shot.
            pendingShot_ = true;
            myPlayer->RotateToTargetPoint([this, holdStrength] {
                if (!pendingShot_) return;
                pendingShot_ = false;
                BeginShooting(holdStrength);  // the turn ended within a degree of the aim
            });
            return;
        }
    }
    BeginShooting(holdStrength);
}

// The checks are repeated because a reload, a throw or a gun switch may have happened during the
// turn.
void PlayerWeaponManager::BeginShooting(float holdStrength) {
    BaseWeaponScript* w = currentWeapon();
    if (!w || isNowShooting_ || w->isReloading || throwKind_ != 0) return;
    isNowShooting_ = true;
    StartShootLocal(holdStrength);
    if (view_ && isMine()) view_->Rpc("StartShootRPC", net::RpcTarget::Others, holdStrength);
}

void PlayerWeaponManager::StopShooting() {
    // Cleared before the early return: a shot still waiting for its turn has isNowShooting_ false,
    // and releasing the trigger must cancel it too.
    pendingShot_ = false;
    if (!isNowShooting_) return;
    StopShootingLocal();
    if (view_ && isMine()) view_->Rpc("StopShootingRPC", net::RpcTarget::Others);
}

// The half of firing that runs on the owner and the copies alike; copies enter here from
// StartShootRPC.
void PlayerWeaponManager::StartShootLocal(float strength) {
    BaseWeaponScript* w = currentWeapon();
    if (!w) return;
    isNowShooting_ = true;
    w->StartShooting(strength);
    // Set before the attack plays, since a looping gun's attack state leaves for idle as soon as
    // IsAttack is off.
    SetAttack(true);
    PlayAttack();
}

void PlayerWeaponManager::StopShootingLocal() {
    isNowShooting_ = false;
    BaseWeaponScript* w = currentWeapon();
    if (!w) return;
    // An automatic gun without a shoot cycle stops at once. Other guns keep IsAttack until
    // ShootCycleEnded, so a begun shot finishes. During a reload it is cleared, which keeps
    // OnReloadFinished from resuming fire after the trigger is let go.
    if (w->isReloading || (w->isAutomatic() && !w->hasShootCycle())) SetAttack(false);
    w->StopShooting();
}

void PlayerWeaponManager::SetAttack(bool on) {
    if (engine::Animator* a = animator()) a->SetBool(kIsAttack, on);
}

void PlayerWeaponManager::PlayAttack() {
    engine::Animator* a = animator();
    // An attack already playing is not restarted, so its events keep their timing.
    if (!a || a->IsInState(0, "Attack")) return;
    a->Play(kAttack);
}

// Goes to all, so the shooter's ShootFromRPC runs from the same values as everyone else's.
void PlayerWeaponManager::PushBulletForRPC(glm::vec3 pos, glm::vec3 rotEuler, float time) {
    if (view_) view_->Rpc("PushBulletRPC", net::RpcTarget::All, pos, rotEuler, time);
}

void PlayerWeaponManager::ThrowBulletForRPC(glm::vec3 pos, glm::vec3 rotEuler, float strength) {
    if (view_) view_->Rpc("ThrowBulletRPC", net::RpcTarget::All, pos, rotEuler, strength);
}

void PlayerWeaponManager::OnShootEvent() {
    BaseWeaponScript* w = currentWeapon();
    // The clip may still send events after the gun was hidden; those must not shoot.
    if (!w || !w->gameObject().activeInHierarchy()) return;
    const int before = w->ammo;
    w->PushBullet();
    // Only a shot that used ammo counts: 30 to 29 adds one, while an empty gun staying at 0 adds
    // none.
    if (isMine() && w->ammo < before) ++shotsSinceSpawn;
}

void PlayerWeaponManager::ApplyMeleeAttack() {
    if (auto* melee = dynamic_cast<BaseMeleeWeapon*>(currentWeapon())) {
        // A negative result is not counted as an attack.
        if (melee->ApplyMeleeDamage() >= 0 && isMine()) ++shotsSinceSpawn;
    }
}

// Decides what follows a finished attack: another one under auto-shoot, otherwise idle.
void PlayerWeaponManager::OnShootCycleEnded() {
    engine::Animator* a = animator();
    if (!a) return;
    BaseWeaponScript* w = currentWeapon();
    if (autoShoot && isNowShooting_ && w && !w->isReloading) {
        a->Play(kAttack);  // auto-shoot keeps attacking while the aim holds an enemy
        return;
    }
    // An automatic gun reaches idle through its controller once IsAttack is cleared below; the
    // others have no such transition and are sent there directly.
    if (!w || !w->isAutomatic()) a->Play(kIdle);
    SetAttack(false);
    if (w && !w->isAutomatic() && isNowShooting_ && isMine()) {
        // One cycle per press: the trigger must be let go and pressed again.
        isNowShooting_ = false;
        w->StopShooting();
        if (view_) view_->Rpc("StopShootingRPC", net::RpcTarget::Others);
    }
}

void PlayerWeaponManager::Reload() {
    BaseWeaponScript* w = currentWeapon();
    if (w && isMine()) w->Reload();  // the gun asks for "ReloadR" when it starts
}

void PlayerWeaponManager::OnReloadRpc() {
    BaseWeaponScript* w = currentWeapon();
    engine::Animator* a = animator();
    if (!w || !a) return;
    // IsAttack serves as the memory of a held trigger during the reload: it stays on only if the
    // gun may continue, and OnReloadFinished reads it.
    if (a->GetBool(kIsAttack)) SetAttack(w->continueAfterReload());
    w->OnReload();
    w->isReloading = true;
    a->Play(kReload);
}

void PlayerWeaponManager::OnReloadFinished() {
    BaseWeaponScript* w = currentWeapon();
    // A throw clears isReloading, so a late finish event does not complete a reload that was cut
    // off.
    if (!w || !w->isReloading) return;
    w->OnReloadFinished();
    engine::Animator* a = animator();
    if (a && a->GetBool(kIsAttack) && w->continueAfterReload()) {
        w->StartShooting(0);
        a->Play(kAttack);
    }
}

// ---- hand grenades ----

int& PlayerWeaponManager::CountOf(BulletType kind) {
    if (kind == BulletType::SmokeGrenade) return smokeGrenadesCount;
    if (kind == BulletType::Molotov) return molotovGrenadesCount;
    return grenadesCount;
}

int PlayerWeaponManager::GrenadeCount(BulletType kind) const {
    return const_cast<PlayerWeaponManager*>(this)->CountOf(kind);
}

// Only asks for the throw. The count drops later, when the clip reaches its throw event, and the
// turn toward the aim is not waited for.
void PlayerWeaponManager::ThrowGrenade(BulletType kind) {
    if (!isMine() || !IsHandGrenade(kind) || throwKind_ != 0) return;
    if (CountOf(kind) <= 0) return;
    if (myPlayer && !myPlayer->IsAlive()) return;
    GameController* gc = match_->controller();
    if ((!gc || gc->cameraMode == CameraMode::TPS) && myPlayer && hasBulletTargetPoint) myPlayer->RotateToTargetPoint();
    if (view_) view_->Rpc("ThrowGrenadeRPC", net::RpcTarget::All, uint8_t(kind));
}

void PlayerWeaponManager::OnThrowGrenadeRpc(uint8_t kind) {
    // The byte comes from the network, so it is checked before it is used as a grenade kind.
    auto type = BulletTypeFromByte(kind);
    if (!type || !IsHandGrenade(*type)) {
        engine::LogWarning("ThrowGrenadeRPC with kind " + std::to_string(kind) + " dropped: not a hand grenade");
        return;
    }
    if (throwKind_ != 0) return;  // one throw at a time
    // Zero means no throw is under way. Any other value blocks firing and further throws until
    // EndThrow or OnRespawn clears it.
    throwKind_ = kind;
    if (BaseWeaponScript* w = currentWeapon()) {
        // Firing stops and the reload is dropped before the gun is hidden for the throw.
        if (isNowShooting_) StopShootingLocal();
        w->isReloading = false;
        w->gameObject().SetActive(false);
    }
    if (engine::Animator* a = animator()) {
        SetAttack(false);
        a->Play(kThrow);
    }
}

void PlayerWeaponManager::OnThrowGrenadeEvent() {
    if (throwKind_ == 0) return;
    const BulletType kind = BulletType(throwKind_);
    int& count = CountOf(kind);
    // Every client lowers its own count, and the floor keeps a copy's count from going negative.
    // Only the owner announces the change.
    count = std::max(0, count - 1);
    if (isMine()) SuppliesChanged->Invoke(this);
    WeaponsPoolManager* pool = WeaponsPoolManager::instance.get();
    engine::GameObject* pivot = grenadePivot_.get();
    if (!pool || !pivot) return;
    // The owner lobs it onto the aim point; a copy, which does not know the point, lobs it
    // along the body a little upward.
    const glm::vec3 from = pivot->transform().position();
    const float strength = Arsenal::Get().throwStrength;
    // For a body facing (0, 0, 1) this gives about (0, 0.45, 0.89), some 27 degrees above level.
    glm::vec3 dir = glm::normalize(transform().forward() + glm::vec3(0, 0.5f, 0));
    if (isMine() && hasBulletTargetPoint) {
        const engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
        // Gravity points down, so its y is negated to get a positive strength; 9.81 stands in when
        // there is no physics world.
        const float g = physics ? -physics->gravity().y : 9.81f;
        dir = FiringRules::LobDirection(from, bulletTargetPoint, strength, g);
    }
    engine::GameObject* g = pool->SpawnGrenade(from, engine::Transform::LookRotation(dir), kind);
    if (!g) return;  // no template: nothing is thrown
    if (auto* grenade = g->GetComponent<BaseGrenade>()) {
        // The thrower is set before the grenade is let go, so it is known from the start of the
        // flight.
        grenade->SetThrower(view_);
        grenade->Throw(strength);
    }
}

void PlayerWeaponManager::OnThrowGrenadeEventEnd() { EndThrow(); }

void PlayerWeaponManager::EndThrow() {
    throwKind_ = 0;
    // A character that died during the throw does not get its gun shown again; OnRespawn shows it.
    if (BaseWeaponScript* w = currentWeapon()) w->gameObject().SetActive(!myPlayer || myPlayer->IsAlive());
}

// ---- loot ----

std::vector<uint8_t> PlayerWeaponManager::GetDropGuns() const {
    // Collects found guns, leaving out the battle royale starting gun, as positions in
    // PreviewGuns. If that list is A, a mounted gun and B, then B is 1 in gunPrefabsData but is
    // reported as 2. Positions past 255 do not fit the byte and are not searched.
    std::vector<uint8_t> out;
    const DataModel* dm = DataModel::instance.get();
    if (!dm) return out;
    for (const GunEntry& e : gunPrefabsData) {
        if (!e.isFinded || e.id() == defaultBattleRoyaleGun) continue;
        for (size_t k = 0; k < dm->PreviewGuns.size() && k < 256; ++k)
            if (dm->PreviewGuns[k].id == e.id()) out.push_back(uint8_t(k));
    }
    return out;
}

uint8_t PlayerWeaponManager::GetDropMeds() const {
    const int meds = myPlayer ? myPlayer->supplies.medicine : medsCount;
    // Clamped before narrowing, so 300 becomes 255 instead of wrapping to 44.
    return uint8_t(std::clamp(meds, 0, 255));
}

std::vector<glm::vec3> PlayerWeaponManager::DropLootOffsets(int pickups) {
    std::vector<glm::vec3> out;
    for (int k = 0; k < pickups; ++k) out.push_back(FiringRules::LootOffset(k, pickups));
    return out;  // no pickups: nothing, and no division by their count
}

// ---- supplies ----

void PlayerWeaponManager::OnRespawn() {
    // Clears what death may have cut short: a waiting shot or a throw whose end event never came,
    // which would otherwise block firing.
    shotsSinceSpawn = 0;
    pendingShot_ = false;
    throwKind_ = 0;
    ResetAmmo();
    if (BaseWeaponScript* w = currentWeapon()) w->gameObject().SetActive(true);
}

// Restores the three grenade counts only; medicine and magazines are left as they are.
void PlayerWeaponManager::OnRestartMatch() {
    grenadesCount = MAX_GRENADES;
    smokeGrenadesCount = MAX_SMOKE_GRENADES;
    molotovGrenadesCount = MAX_MOLOTOV_GRENADES;
    SuppliesChanged->Invoke(this);
}

// Refills every gun built so far, not just the one in hand.
void PlayerWeaponManager::ResetAmmo() {
    for (auto& g : createdGuns)
        if (g) g->ResetAmmoCount();
}

void PlayerWeaponManager::AddGrenades(int n) {
    // Not capped at MAX_GRENADES, so pickups can raise the count above the starting amount.
    grenadesCount += n;
    SuppliesChanged->Invoke(this);
}

void PlayerWeaponManager::AddMeds(int n) {
    medsCount += n;
    SuppliesChanged->Invoke(this);
}

// Uses up one medicine. With none left it returns false, changes nothing and sends no event, so
// the caller must check the result before healing.
bool PlayerWeaponManager::TakeMeds() {
    if (medsCount <= 0) return false;
    --medsCount;
    SuppliesChanged->Invoke(this);
    return true;
}

}  // namespace game
