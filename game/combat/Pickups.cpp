/*
 * Puts pickups in the world and settles who gets them. They come from three sources: timed spawns
 * chosen by the master client, broken loot boxes, and the loot of dead characters. All end in
 * CreateLoot, which files the pickup in active_ under a code that clients use to name it to each
 * other. Taking one goes from BaseBonus::RequestTake to the master's OnTakeRequest and back to
 * everyone's OnTaken, so touching a pickup changes nothing until the master has answered. Opened
 * boxes are also kept as room properties.
 */
#include "game/combat/Pickups.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/economy/DataModel.h"
#include "game/match/ArenaScript.h"
#include "game/match/MatchContext.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// The room property that marks a box as open: box 3 is "lb3". Writer and reader both go through
// here so the keys agree.
std::string BoxKey(int index) { return "lb" + std::to_string(index); }

void Mesh(engine::GameObject& parent, engine::MeshShape shape, glm::vec3 pos, glm::vec3 size, glm::vec3 color) {
    engine::GameObject* o = parent.world().Create("Piece", &parent);
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(size);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = glm::vec4(color, 1);
}

// The look of each pickup: a small readable shape over the ground, in the first child.
void BuildLook(engine::GameObject& look, BonusType type) {
    // The thin marks sit on the front face of the body. The medicine box is 0.3 deep, so its face
    // is at 0.15, and a mark 0.01 thick centred at 0.155 starts right there instead of being
    // buried.
    switch (type) {
        case BonusType::Armor:
            Mesh(look, engine::MeshShape::Box, {0, 0.45f, 0}, {0.55f, 0.6f, 0.18f}, {0.2f, 0.45f, 0.95f});
            Mesh(look, engine::MeshShape::Box, {0, 0.62f, 0.1f}, {0.3f, 0.1f, 0.02f}, {0.85f, 0.9f, 1});
            break;
        case BonusType::HP:
            Mesh(look, engine::MeshShape::Box, {0, 0.4f, 0}, {0.5f, 0.4f, 0.3f}, {0.95f, 0.95f, 0.95f});
            Mesh(look, engine::MeshShape::Box, {0, 0.4f, 0.155f}, {0.3f, 0.08f, 0.01f}, {0.9f, 0.1f, 0.1f});
            Mesh(look, engine::MeshShape::Box, {0, 0.4f, 0.155f}, {0.08f, 0.3f, 0.01f}, {0.9f, 0.1f, 0.1f});
            break;
        case BonusType::LootGun:
            Mesh(look, engine::MeshShape::Box, {0, 0.45f, 0}, {0.12f, 0.16f, 0.75f}, {0.2f, 0.2f, 0.22f});
            Mesh(look, engine::MeshShape::Box, {0, 0.33f, -0.15f}, {0.1f, 0.22f, 0.12f}, {0.3f, 0.22f, 0.15f});
            break;
        case BonusType::GunBullet:
            Mesh(look, engine::MeshShape::Box, {0, 0.3f, 0}, {0.45f, 0.3f, 0.3f}, {0.35f, 0.4f, 0.2f});
            break;
        case BonusType::Missiles:
            Mesh(look, engine::MeshShape::Cylinder, {0, 0.45f, 0}, {0.18f, 0.7f, 0.18f}, {0.45f, 0.5f, 0.3f});
            break;
        case BonusType::Grenades:
            Mesh(look, engine::MeshShape::Sphere, {-0.12f, 0.3f, 0}, {0.22f, 0.26f, 0.22f}, {0.25f, 0.35f, 0.15f});
            Mesh(look, engine::MeshShape::Sphere, {0.12f, 0.3f, 0}, {0.22f, 0.26f, 0.22f}, {0.25f, 0.35f, 0.15f});
            break;
    }
}

}  // namespace

// Serves as the object's tag and, after "Bonus_", as its name. A value outside the cases gives an
// empty string, not null, so it can be joined to other text.
const char* BonusTag(BonusType type) {
    switch (type) {
        case BonusType::Armor: return "Armor";
        case BonusType::HP: return "Meds";
        case BonusType::LootGun: return "LootGun";
        case BonusType::GunBullet: return "GunBullets";
        case BonusType::Missiles: return "MissilesLoot";
        case BonusType::Grenades: return "GrenadesLoot";
    }
    return "";
}

// ---- BaseBonus ----------------------------------------------------------------------------

void BaseBonus::RequestTake(CharacterMotor& taker) {
    // Nothing is marked as taken here. The request may lose to another player's, and only OnTaken
    // retires the pickup.
    if (taken) return;
    if (AmmoGenerator* generator = AmmoGenerator::instance.get()) generator->RequestTake(*this, taker);
}

// Retires the pickup but leaves the object alive, so its sound can finish before Update destroys
// it. A second call does nothing and keeps the first time.
void BaseBonus::OnFired() {
    if (taken) return;
    taken = true;
    takenAt_ = app().time().timeSinceLevelLoad;
    // Never taken twice: the trigger goes at once, the look with it.
    if (auto* trigger = GetComponent<engine::BoxCollider>()) trigger->SetEnabled(false);
    if (!transform().children().empty()) transform().children()[0]->gameObject().SetActive(false);
}

void BaseBonus::Update() {
    if (scaleT < 1) {
        // Pops up over 0.3 seconds. The scale runs from 0.3 to 1, so halfway through it is 0.65.
        scaleT = std::min(1.0f, scaleT + float(app().time().deltaTime) / 0.3f);
        const float s = 0.3f + 0.7f * scaleT;
        transform().SetLocalScale({s, s, s});
    }
    // The turn comes from the level time, not from a stored angle, so all pickups spin in step at
    // 1.5 radians a second.
    if (engine::GameObject* look = transform().children().empty() ? nullptr : &transform().children()[0]->gameObject())
        look->transform().SetLocalRotation(glm::angleAxis(float(app().time().timeSinceLevelLoad) * 1.5f, glm::vec3(0, 1, 0)));
    // Gone once its sound has played; the bonus point is free again.
    if (taken && app().time().timeSinceLevelLoad - takenAt_ > kSoundSeconds + 0.2) {
        // Detached before Destroy so the point has no child from this moment on; CreateBonus and
        // OnSpawnEvent read an empty point as free.
        transform().SetParent(nullptr, true);
        engine::GameObject::Destroy(&gameObject());
    }
}

// ---- LootBox ------------------------------------------------------------------------------

void LootBox::ApplyDamage(float val, int32_t /*fromWhom*/) {
    // Only the hit that brings hp to zero goes on, so later hits on a broken box cannot ask for a
    // second opening.
    if (hp <= 0 || opened) return;
    hp -= val;
    if (hp > 0) return;
    const float v = app().random().Value();
    // A box with dontOverride keeps its own lootType; otherwise the roll decides.
    BonusType type = dontOverride ? lootType : AmmoGenerator::BoxLoot(v);
    int gunIndex = 0;
    const DataModel* dm = DataModel::instance.get();
    const int guns = dm ? int(dm->PreviewGuns.size()) : 0;
    if ((type == BonusType::LootGun || dontOverride) && guns > 0) gunIndex = app().random().Range(0, guns);
    // The box stays visible for now. It is opened by OnBoxEvent or RestoreOpenedBoxes, not by the
    // hit itself.
    if (AmmoGenerator* generator = AmmoGenerator::instance.get()) generator->OnLootBoxOpen(*this, type, gunIndex);
}

// Hidden rather than destroyed, so the box keeps its place in LootBoxes and the indices sent over
// the network stay right. Zero hp makes a box opened from elsewhere ignore damage here.
void LootBox::OnBoxOpened() {
    opened = true;
    hp = 0;
    gameObject().SetActive(false);
}

// ---- AmmoGenerator ------------------------------------------------------------------------

BonusType AmmoGenerator::BoxLoot(float v) {
    // The limits add up, so the order of the tests matters: 65% guns, 15% armour, 10% grenades and
    // the remaining 10% medicine. A roll of 0.7 fails the first test and gives armour.
    if (v <= 0.65f) return BonusType::LootGun;
    if (v <= 0.8f) return BonusType::Armor;
    if (v <= 0.9f) return BonusType::Grenades;
    return BonusType::HP;
}

void AmmoGenerator::Awake() {
    match_ = &MatchContext::Of(app());
    // One generator holds the instance; another that fails to claim it stops here and registers no
    // handlers.
    if (!instance.Claim(this)) return;
    view_ = gameObject().GetComponent<net::NetworkView>();
    // A fixed view id lets the generators on different clients reach each other without a network
    // spawn.
    if (!view_) view_ = gameObject().AddComponent<net::NetworkView>(kSceneViewId);
    // Anyone may ask, so OnTakeRequest checks the asker; the answer is accepted from the master
    // alone.
    view_->OnRpc("TakeBonusR", net::Sender::Anyone, [this](int32_t code, int32_t taker) { OnTakeRequest(code, taker); });
    view_->OnRpc("BonusTakenR", net::Sender::MasterClient, [this](int32_t code, int32_t taker) { OnTaken(code, taker); });
}

void AmmoGenerator::Start() {
    ArenaScript* arena = match_->arena();
    if (!arena) return;
    if (engine::GameObject* bonus = arena->BonusPointsContainer.get()) {
        // The container itself is entry 0 and its first child entry 1. Spawn events carry only
        // this index, so clients must build the list in the same order.
        respawnPoints.push_back(bonus);
        for (engine::Transform* p : bonus->transform().children()) respawnPoints.push_back(&p->gameObject());
        // Every client runs the timer and CreateBonus checks for the master on each tick, so
        // spawning carries on when the master changes.
        app().scheduler().Invoke(*this, [this] { CreateBonus(); }, 0.9, spawnPeriod);
    }
    if (engine::GameObject* boxes = arena->LootBoxContainer.get()) {
        int index = 0;
        for (engine::Transform* p : boxes->transform().children()) {
            engine::GameObject& point = p->gameObject();
            auto* box = point.GetComponent<LootBox>();
            // A point that already carries a LootBox keeps its own look and settings; a bare one
            // gets a 0.9 cube standing on the ground and a receiver that passes damage to the box.
            if (!box) {
                box = point.AddComponent<LootBox>();
                point.AddComponent<DamageReceiver>()->SetTarget(box);
                auto* collider = point.AddComponent<engine::BoxCollider>();
                collider->SetSize({0.9f, 0.9f, 0.9f});
                collider->SetCenter({0, 0.45f, 0});
                Mesh(point, engine::MeshShape::Box, {0, 0.45f, 0}, {0.9f, 0.9f, 0.9f}, {0.55f, 0.4f, 0.15f});
                Mesh(point, engine::MeshShape::Box, {0, 0.9f, 0}, {0.95f, 0.06f, 0.95f}, {0.85f, 0.7f, 0.2f});
            }
            // The number is the box's position in LootBoxes, which events and room properties use
            // to name it.
            box->index = index++;
            LootBoxes.push_back(box);
        }
        // Has to follow the loop, since it walks LootBoxes. It covers boxes opened before this
        // client arrived; the subscription below covers later changes.
        RestoreOpenedBoxes();
    }
    if (net::NetSession* s = net::NetSession::Get()) {
        subscriptions_.Add(s->RoomEventsOf(kSpawnEventCode),
                           [this](const net::Array& payload, int32_t sender) { OnSpawnEvent(payload, sender); });
        subscriptions_.Add(s->RoomEventsOf(LootBoxOpenEventCode),
                           [this](const net::Array& payload, int32_t sender) { OnBoxEvent(payload, sender); });
        subscriptions_.Add(s->RoomPropertiesChanged, [this](const net::Table&, int32_t) { RestoreOpenedBoxes(); });
    }
    // Every character's death loot, those here now and those to come.
    for (CharacterMotor* c : RoomCharacters(match_->controller())) Follow(*c);
    subscriptions_.Add(*GameController::PlayerJoined, [this](const PlayerRef& p) {
        if (auto* c = dynamic_cast<CharacterMotor*>(p.get())) Follow(*c);
    });
}

void AmmoGenerator::Follow(CharacterMotor& character) {
    CharacterHealth& health = character.health();
    subscriptions_.Add(health.LootDropped, [this](CharacterMotor* victim, const std::vector<uint8_t>& guns,
                                                  uint8_t grenades, uint8_t meds) {
        if (victim) DropLoot(*victim, guns, grenades, meds);
    }, &health.lifeToken());
}

void AmmoGenerator::DropLoot(CharacterMotor& victim, const std::vector<uint8_t>& guns, uint8_t grenades, uint8_t meds) {
    struct Drop {
        BonusType type;
        int gun;
    };
    // The order decides what the cap cuts: guns go in first, so with too many drops the medicine
    // and grenades at the end are lost before them.
    std::vector<Drop> drops;
    for (uint8_t g : guns) drops.push_back({BonusType::LootGun, g});
    if (grenades > 0) drops.push_back({BonusType::Grenades, 0});
    if (meds > 0) drops.push_back({BonusType::HP, 0});
    if (drops.empty()) return;  // nothing to place, and nothing to divide by
    if (int(drops.size()) > kMaxDropPickups) drops.resize(size_t(kMaxDropPickups));
    const std::vector<glm::vec3> offsets = PlayerWeaponManager::DropLootOffsets(int(drops.size()));
    const glm::vec3 at = victim.transform().position();
    for (size_t k = 0; k < drops.size(); ++k) {
        // Looks for ground from 1 above the spot down 4, so it reaches 3 below. If nothing is hit,
        // the pickup stays at the victim's height.
        glm::vec3 p = at + offsets[k];
        if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get())
            if (auto hit = physics->Raycast(p + glm::vec3(0, 1, 0), {0, -1, 0}, 4)) p = hit->point;
        // The code is worked out from the victim's view id and the drop's place in the list, with
        // no event sent. Since k stays below kMaxDropPickups, each view id has a block of codes of
        // its own.
        CreateLoot(drops[k].type, p, drops[k].gun, kDropCodeBase + victim.viewId() * kMaxDropPickups + int32_t(k));
    }
}

void AmmoGenerator::OnDestroy() {
    // The handlers capture this, so they go first; then the instance is given up for a later
    // generator to claim.
    subscriptions_.Clear();
    instance.Release(this);
}

void AmmoGenerator::CreateBonus() {
    net::NetSession* s = net::NetSession::Get();
    // Only the master rolls, or each client would choose a different pickup and point.
    if (!s || !s->inRoom() || !s->isMasterClient() || respawnPoints.empty()) return;
    const float v = app().random().Value();
    const int index = app().random().Range(0, int(respawnPoints.size()));
    engine::GameObject* point = respawnPoints[size_t(index)].get();
    if (!point || !point->transform().children().empty()) return;  // taken: no retry this tick
    // The master makes no pickup here either; creation is left to OnSpawnEvent. The index travels
    // as one byte, so the point list must not grow beyond 256 entries.
    s->client().RaiseEvent(kSpawnEventCode, net::Array{net::Value(uint8_t(index)), net::Value(uint8_t(TimedKind(v)))});
}

void AmmoGenerator::OnSpawnEvent(const net::Array& payload, int32_t sender) {
    net::NetSession* s = net::NetSession::Get();
    // Wrong size or wrong value type both leave a null pointer, so one test below covers a
    // malformed payload before anything is read through it.
    const uint8_t* index = payload.size() == 2 ? payload[0].AsU8() : nullptr;
    const uint8_t* type = payload.size() == 2 ? payload[1].AsU8() : nullptr;
    // Only the master hands out timed pickups, only armour or medicine, only at a real point.
    if (!s || sender != s->masterActor() || !index || !type || *type > 1 || *index >= respawnPoints.size()) {
        app().log().Debug(fmt::format("pickup event 11 from {} ignored", sender));
        return;
    }
    engine::GameObject* point = respawnPoints[*index].get();
    // Checked again on the receiving side, because the point may be occupied here even if it
    // looked free to the sender.
    if (!point || !point->transform().children().empty()) return;
    glm::vec3 at = point->transform().position();
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get())
        if (auto hit = physics->Raycast(at + glm::vec3(0, 1, 0), {0, -1, 0})) at = hit->point;
    // The point's index doubles as the pickup's code: a payload of 3 and 0 puts kind 0 at point 3
    // under code 3. Becoming a child of the point is what marks it as occupied.
    if (BaseBonus* bonus = CreateLoot(BonusType(*type), at, 0, int32_t(*index)))
        bonus->transform().SetParent(&point->transform(), true);
}

// Returns null for a kind above 5 or a code whose pickup still lies untaken, so a repeated event
// makes no duplicate. A taken one that is only waiting for its sound does not block its code.
BaseBonus* AmmoGenerator::CreateLoot(BonusType type, glm::vec3 position, int gunIndex, int32_t code) {
    if (uint8_t(type) > 5) return nullptr;
    if (auto old = active_.find(code); old != active_.end() && old->second && !old->second->taken) return nullptr;
    engine::GameObject* pickup = app().world().Create(std::string("Bonus_") + BonusTag(type));
    pickup->SetTag(BonusTag(type));
    pickup->transform().SetPosition(position);
    // Must stay the first child: OnFired hides children()[0] and Update spins it.
    engine::GameObject* look = app().world().Create("Look", pickup);
    BuildLook(*look, type);
    auto* trigger = pickup->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({1.0f, 1.2f, 1.0f});
    trigger->SetCenter({0, 0.6f, 0});
    auto* bonus = pickup->AddComponent<BaseBonus>();
    bonus->type = type;
    bonus->code = code;
    bonus->scaleT = 0;
    // The same scale Update gives at scaleT 0, so the pickup does not flash at full size before
    // its first update.
    pickup->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    // An index outside PreviewGuns leaves gunId empty, and OnTaken then hands out no gun.
    if (type == BonusType::LootGun)
        if (const DataModel* dm = DataModel::instance.get(); dm && gunIndex >= 0 && gunIndex < int(dm->PreviewGuns.size()))
            bonus->gunId = dm->PreviewGuns[size_t(gunIndex)].id;
    active_[code] = bonus;
    return bonus;
}

void AmmoGenerator::OnLootBoxOpen(LootBox& box, BonusType type, int gunIndex) {
    // The index is found by comparing addresses; a box that is not in the list has no number to
    // send and is ignored.
    auto it = std::find_if(LootBoxes.begin(), LootBoxes.end(), [&](const engine::Ref<LootBox>& b) { return b.get() == &box; });
    net::NetSession* s = net::NetSession::Get();
    if (it == LootBoxes.end() || !s) return;
    const int index = int(it - LootBoxes.begin());
    // The event carries the loot, while the room property below says only that the box is open.
    s->client().RaiseEvent(LootBoxOpenEventCode,
                           net::Array{net::Value(uint8_t(index)), net::Value(uint8_t(type)), net::Value(uint8_t(gunIndex))});
    // Late joiners learn it from the room, not from an event they never got.
    s->client().SetRoomProperties(net::Table{{BoxKey(index), net::Value(true)}});
}

void AmmoGenerator::OnBoxEvent(const net::Array& payload, int32_t sender) {
    const uint8_t* index = payload.size() == 3 ? payload[0].AsU8() : nullptr;
    const uint8_t* type = payload.size() == 3 ? payload[1].AsU8() : nullptr;
    const uint8_t* gun = payload.size() == 3 ? payload[2].AsU8() : nullptr;
    const DataModel* dm = DataModel::instance.get();
    const size_t guns = dm ? dm->PreviewGuns.size() : 0;
    // With no gun list loaded the gun byte cannot be checked and is let through; CreateLoot then
    // leaves gunId empty.
    if (!index || !type || !gun || *index >= LootBoxes.size() || *type > 5 || (guns > 0 && *gun >= guns)) {
        app().log().Debug(fmt::format("pickup event 12 from {} ignored", sender));
        return;
    }
    LootBox* box = LootBoxes[*index].get();
    if (!box) return;
    const glm::vec3 at = box->transform().position();
    box->OnBoxOpened();
    // Box codes have their own base. If two openings of one box arrive, the second finds the first
    // pickup under the same code and adds nothing while it is untaken.
    CreateLoot(BonusType(*type), at, *gun, kBoxCodeBase + int32_t(*index));
}

// Opens boxes without making loot, as the property does not say what was inside. It can run on any
// property change, because boxes already open are skipped.
void AmmoGenerator::RestoreOpenedBoxes() {
    net::NetSession* s = net::NetSession::Get();
    if (!s || !s->inRoom()) return;
    for (size_t i = 0; i < LootBoxes.size(); ++i) {
        LootBox* box = LootBoxes[i].get();
        if (!box || box->opened) continue;
        auto it = s->room().props.find(BoxKey(int(i)));
        if (it != s->room().props.end() && !it->second.IsNull()) box->OnBoxOpened();
    }
}

void AmmoGenerator::RequestTake(BaseBonus& bonus, CharacterMotor& taker) {
    // Each client asks only for its own character, so one touch seen on several screens sends one
    // request.
    if (!view_ || !taker.isMine()) return;
    view_->Rpc("TakeBonusR", net::RpcTarget::MasterClient, bonus.code, taker.viewId());
}

void AmmoGenerator::OnTakeRequest(int32_t code, int32_t takerViewId) {
    net::NetSession* s = net::NetSession::Get();
    if (!s || !s->isMasterClient() || !view_) return;
    // The asker must be the player of that character, and the pickup still lying here.
    net::NetworkView* taker = s->FindView(takerViewId);
    if (!taker || taker->ownerActor() != view_->rpcSender()) return;
    auto it = active_.find(code);
    if (it == active_.end() || !it->second || it->second->taken) return;  // someone was first
    // The taken flag is not set here but in OnTaken, which also drops a repeated answer for the
    // same code.
    view_->Rpc("BonusTakenR", net::RpcTarget::All, code, takerViewId);
}

// Runs on every client. The gun, 3 grenades or 1 medicine go into the inventory only where the
// character is owned, while the pickup is retired everywhere.
void AmmoGenerator::OnTaken(int32_t code, int32_t takerViewId) {
    auto it = active_.find(code);
    BaseBonus* bonus = it == active_.end() ? nullptr : it->second.get();
    if (!bonus || bonus->taken) return;
    auto* trigger = bonus->GetComponent<engine::BoxCollider>();
    if (CharacterMotor* c = CharacterByViewId(match_->controller(), takerViewId)) {
        if (c->isMine() && bonus->type == BonusType::LootGun && !bonus->gunId.empty())
            if (auto* weapons = c->gameObject().GetComponent<PlayerWeaponManager>()) weapons->OnFindedGun(bonus->gunId);
        if (c->isMine() && bonus->type == BonusType::Grenades)
            if (auto* weapons = c->gameObject().GetComponent<PlayerWeaponManager>()) weapons->AddGrenades(3);
        if (c->isMine() && bonus->type == BonusType::HP)
            if (auto* weapons = c->gameObject().GetComponent<PlayerWeaponManager>()) weapons->AddMeds(1);
        // Called for every kind and on every client that knows the character, before OnFired
        // switches the trigger off.
        if (trigger) c->TakeGrantedPickup(*trigger);
    }
    // Outside the character test, so the pickup also goes on a client that cannot find the taker.
    bonus->OnFired();
}

}  // namespace game
