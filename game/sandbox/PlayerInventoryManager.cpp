/*
 * Lets a character place catalogue objects in the sandbox and pick up, carry, turn, throw and
 * remove them. Methods called for the local player check the situation and send RPCs through the
 * character's view; the On... handlers do the work on the receiving clients. Placing is checked
 * here, then again by the master client, which spawns the object. Carrying hangs on
 * currentItemObject, set and cleared by the select and deselect RPCs, and on tempPoint, which
 * Update moves in front of the local player with the object attached to it.
 */
#include "game/sandbox/PlayerInventoryManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/economy/InvItemsPrefabDatabase.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/sandbox/InventoryCarObject.h"
#include "game/sandbox/InventoryObject.h"
#include "game/sandbox/PortalInventoryObject.h"
#include "game/sandbox/TrackingStation.h"
#include "game/vehicles/Vehicle.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// Guards positions that arrive by RPC: one NaN or infinity would spread into transforms and make
// distance comparisons meaningless.
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Doubles as the list of what may be placed: a name that is not in the catalogue gives null and is
// refused. The result points into the database, so it is not to be kept beyond it.
const InvItemPrefabData* CatalogueItem(const std::string& prefabName) {
    InvItemsPrefabDatabase* db = InvItemsPrefabDatabase::instance.get();
    if (!db) return nullptr;
    for (const InventoryCategoryData& c : db->InventoryCategories)
        for (const InvItemPrefabData& item : c.items)
            if (item.prefabName == prefabName) return &item;
    return nullptr;
}

bool IsVehicleCategory(InventoryCategoryType c) {
    return c == InventoryCategoryType::Vehicles || c == InventoryCategoryType::OtherVehicles ||
           c == InventoryCategoryType::Horses;
}

// Special items the map allows only a few of, by their catalogue ids.
constexpr const char* kPortalItem = "0_PortalIn";
constexpr const char* kStationItem = "0_TrackingStation";

// Counted on every placed object, carried ones included: picking a portal or the station up
// never makes room for another.
struct SceneCounts {
    std::vector<net::NetworkView*> placed;        // every placed object (vehicles included)
    std::vector<net::NetworkView*> vehicles;      // every vehicle
    std::vector<net::NetworkView*> portals;       // every entry portal
    int stations = 0;
    int placedZombies = 0;
};

SceneCounts CountScene() {
    SceneCounts out;
    net::NetSession* s = net::NetSession::Get();
    if (!s) return out;
    for (const auto& [id, view] : s->views()) {
        engine::GameObject& o = view->gameObject();
        // One view can land in several groups: a placed car counts in both placed and vehicles.
        // Second parts of two-part items are left out of placed, so a portal pair uses up one
        // place.
        if (auto* item = o.GetComponent<InventoryObject>(); item && item->countsAsPlacedItem()) out.placed.push_back(view);
        if (o.GetComponent<Vehicle>()) out.vehicles.push_back(view);
        if (o.GetComponent<PortalInventoryObject>()) out.portals.push_back(view);
        if (o.GetComponent<TrackingStation>()) ++out.stations;
        if (view->templateName() == "PlaceableZombie") ++out.placedZombies;
    }
    return out;
}

template <class T>
T* PickRandom(engine::App& app, const std::vector<T*>& from) {
    if (from.empty()) return nullptr;
    // The index stays in range only if the upper bound of Range is exclusive; the empty list is
    // handled above.
    return from[size_t(app.random().Range(0, int(from.size())))];
}

}  // namespace

void PlayerInventoryManager::Awake() {
    match_ = &MatchContext::Of(app());
    motor_ = gameObject().GetComponent<CharacterMotor>();
    view_ = gameObject().GetComponent<net::NetworkView>();
    // A pivot assigned beforehand is kept. The default one is a child of the character, 1 up and
    // 2.5 ahead, and so turns with it.
    if (!itemPivotContainer) {
        engine::GameObject* pivot = app().world().Create("ItemPivotContainer", &gameObject());
        pivot->transform().SetLocalPosition({0, 1, 2.5f});
        itemPivotContainer = pivot;
    }
    if (view_) {
        // These handlers accept only the owner of this character's view, so a player can act
        // through their own character but not through someone else's.
        view_->OnRpc("CreateSceneObj", net::Sender::Owner,
                     [this](std::string name, glm::vec3 pos, glm::quat rot) { OnCreateSceneObj(name, pos, rot); });
        view_->OnRpc("RemoveObject", net::Sender::Owner, [this](int32_t id) { OnRemoveObject(id); });
        view_->OnRpc("ItemSelectedRPC", net::Sender::Owner, [this](int32_t item, int32_t selector, glm::vec3 hit) {
            OnItemSelected(item, selector, hit);
        });
        view_->OnRpc("DecelectItemRPC", net::Sender::Owner, [this](int32_t selector) { OnItemDeselected(selector); });
    }
    // This event fires for any placed object, so the handler compares ids before it reacts.
    subscriptions_.Add(*InventoryObject::Destroyed, [this](int32_t id) { OnObjectDestroyed(id); });
    subscriptions_.Add(*GameController::MatchFinished, [this] {
        if (isLocal()) DeselectCurrentItem();
    });
}

void PlayerInventoryManager::Start() {
    if (auto* health = gameObject().GetComponent<CharacterHealth>())
        subscriptions_.Add(health->PlayerCrashed, [this](CharacterMotor*) {
            if (isLocal()) DeselectCurrentItem();
        }, &health->lifeToken());
    // A newcomer sees what this character carries.
    if (net::NetSession* s = net::NetSession::Get())
        subscriptions_.Add(s->PlayerEntered, [this](const net::PlayerInfo& p) {
            // Only the carrying client answers, so the newcomer gets the message once. It repeats
            // the stored hit point, from which the newcomer builds its own selection point and
            // line.
            InventoryObject* item = currentItemObject.get();
            if (isLocal() && item && view_)
                view_->Rpc("ItemSelectedRPC", net::RpcRecipient::Player(p.actor), item->viewId(), ownViewId(),
                           item->selectionHitPos);
        });
}

void PlayerInventoryManager::OnDestroy() {
    subscriptions_.Clear();
    // The selection point and the line are created directly in the world, not as children of the
    // character, so they would outlive it without this.
    if (engine::GameObject* p = tempPoint.get()) engine::GameObject::Destroy(p);
    if (engine::GameObject* l = connectionLine.get()) engine::GameObject::Destroy(l);
}

bool PlayerInventoryManager::isLocal() const { return motor_ && motor_->isMine(); }
int32_t PlayerInventoryManager::ownViewId() const { return view_ ? view_->viewId() : 0; }

glm::vec3 PlayerInventoryManager::MuzzlePosition() const {
    const engine::Transform& t = transform();
    return t.position() + glm::vec3(0, 1.4f, 0) + t.forward() * 0.4f;
}

glm::quat PlayerInventoryManager::MuzzleRotation() const {
    const glm::vec3 from = MuzzlePosition();
    glm::vec3 dir = motor_ ? motor_->TargetAndLookPoint - from : transform().forward();
    // When the aim point coincides with the muzzle there is no direction to normalize, and
    // dividing by a zero length would give NaN.
    if (glm::length(dir) < 1e-3f) dir = transform().forward();
    dir = glm::normalize(dir);
    // A look rotation whose forward is the aim; straight up or down keeps the body's yaw.
    const glm::vec3 up = std::abs(dir.y) > 0.999f ? transform().forward() : glm::vec3(0, 1, 0);
    return engine::Transform::LookRotation(dir, up);
}

// ---- creating -----------------------------------------------------------------------------

PlayerInventoryManager::CreateResult PlayerInventoryManager::CreateItem(const InvItemPrefabData& item) {
    // Checks are ordered so that refusals come before any RemoveObject is sent. Requested only
    // means that the master client was asked; it can still refuse.
    if (!isLocal() || !view_) return CreateResult::NotOurs;
    if (InventoryObject* carried = currentItemObject.get(); carried && carried->isSelected()) return CreateResult::Busy;
    ArenaScript* arena = match_->arena();
    // A limit of 0 switches placing off for the whole map, vehicles included, whatever their own
    // limit says.
    if (!arena || arena->maxInvObjectsCount == 0 || !arena->IsCategoryAllowed(ToString(item.categoryType)))
        return CreateResult::NoInventory;

    const SceneCounts scene = CountScene();
    // Zombies at their limit are refused rather than replaced, unlike vehicles and ordinary
    // objects.
    if (item.categoryType == InventoryCategoryType::Pets && scene.placedZombies >= kMaxPlacedZombies)
        return CreateResult::TooManyZombies;
    if (IsVehicleCategory(item.categoryType)) {
        // At the limit, a vehicle without crew makes room. With a limit of 3 and three vehicles
        // standing, one of them crewed, one of the other two is picked at random; if all three
        // have crew the request is refused.
        if (int(scene.vehicles.size()) >= arena->maxVehiclesCount) {
            std::vector<net::NetworkView*> idle;
            for (net::NetworkView* v : scene.vehicles)
                if (!v->gameObject().GetComponent<Vehicle>()->HasAnyCrew()) idle.push_back(v);
            if (idle.empty()) return CreateResult::TooManyVehicles;
            // Sent to everyone because this client need not control the vehicle; OnRemoveObject
            // acts only where the target is owned.
            view_->Rpc("RemoveObject", net::RpcTarget::All, PickRandom(app(), idle)->viewId());
        }
    } else {
        // Refused before anything is replaced: a refusal costs nobody an object.
        if (item.id == kStationItem && scene.stations > 0) return CreateResult::TooManyCameras;
        // What a new object may replace: nothing carried, no vehicle.
        auto removable = [](const std::vector<net::NetworkView*>& from) {
            std::vector<net::NetworkView*> out;
            for (net::NetworkView* v : from)
                if (!v->gameObject().GetComponent<InventoryObject>()->isSelected() &&
                    !v->gameObject().GetComponent<Vehicle>())
                    out.push_back(v);
            // An empty result means that nothing may be replaced. The request then goes out
            // anyway, and the master client's own limit decides.
            return out;
        };
        // A new portal past the few replaces one of them, which also keeps the object count;
        // anything else at the map's limit replaces any object.
        std::vector<net::NetworkView*> replaceable;
        // The portal rule comes first: with the portals full, a new one replaces a portal even
        // when the map has room for more objects. Otherwise, at 50 of 50 objects any uncarried
        // non-vehicle may go, while at 49 the list stays empty and nothing is removed.
        if (item.id == kPortalItem && int(scene.portals.size()) >= kMaxPortals) replaceable = removable(scene.portals);
        else if (int(scene.placed.size()) >= arena->maxInvObjectsCount) replaceable = removable(scene.placed);
        if (net::NetworkView* old = PickRandom(app(), replaceable))
            view_->Rpc("RemoveObject", net::RpcTarget::All, old->viewId());
    }

    engine::GameObject* pivot = itemPivotContainer.get();
    glm::vec3 p = pivot ? pivot->transform().position() : transform().position();
    const glm::quat r = pivot ? pivot->transform().rotation() : transform().rotation();
    // Drops the spawn point to the ground below the pivot. If the ray meets nothing within 250,
    // the pivot's height is kept.
    if (item.raycastGroundForSpawnPoint)
        if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get())
            if (auto hit = physics->Raycast(p, {0, -1, 0}, 250)) p = hit->point;
    const float forwardOffset = pivot ? pivot->transform().localPosition().z : 0;
    // Pushes large objects out so that they do not appear around the player. With the default
    // pivot 2.5 ahead, an object of size 4 moves 2 further forward, while one of size 2 stays at
    // the pivot.
    if (item.linearSize > forwardOffset && pivot) p += pivot->transform().forward() * (item.linearSize * 0.5f);
    // Keeps the object from spawning below the character's own height, for instance when the
    // ground ray ends at the foot of a ledge.
    p.y = std::max(p.y, transform().position().y);
    // A single client does the spawning, so requests from several players are counted one after
    // another against the same scene.
    view_->Rpc("CreateSceneObj", net::RpcTarget::MasterClient, item.prefabName, p, r);
    return CreateResult::Requested;
}

void PlayerInventoryManager::OnCreateSceneObj(const std::string& name, glm::vec3 pos, glm::quat rot) {
    net::NetSession* s = net::NetSession::Get();
    // The master role can change hands, so the receiver checks it again instead of relying on the
    // address of the message.
    if (!s || !s->isMasterClient()) return;
    auto refuse = [&](const std::string& why) {
        // The name comes from the network, so the log line is held to 40 characters of it.
        app().log().Debug(fmt::format("CreateSceneObj '{}' from view {} refused: {}", name.substr(0, 40), ownViewId(), why));
    };
    // Everything CreateItem tested is in doubt here, because the sender's view of the scene may be
    // stale or its checks skipped. The item is looked up again by name, so category and id come
    // from this client's catalogue and not from the message.
    const InvItemPrefabData* item = CatalogueItem(name);
    if (!item || !app().templates().Has(name)) return refuse("no such placeable item");
    ArenaScript* arena = match_->arena();
    if (!arena || arena->maxInvObjectsCount == 0 || !arena->IsCategoryAllowed(ToString(item->categoryType)))
        return refuse("this map does not offer it");
    // q is the squared length of the rotation, 1 for a proper one. (1, 1, 0, 0) gives 2 and is
    // refused, as is all zeros, which normalize below could not handle.
    const float q = rot.w * rot.w + rot.x * rot.x + rot.y * rot.y + rot.z * rot.z;
    if (!Finite(pos) || !std::isfinite(q) || q < 0.5f || q > 1.5f) return refuse("bad position or rotation");
    // Measured from this client's copy of the requesting character, not from a position the sender
    // supplies.
    if (glm::distance(pos, transform().position()) > kMaxPlaceDistance) return refuse("too far from the player");
    const SceneCounts scene = CountScene();
    // The slack allows for a replacement still under way: RemoveObject is carried out by the owner
    // of the old object, so this client may still count that object when the request for the new
    // one arrives.
    if (IsVehicleCategory(item->categoryType) ? int(scene.vehicles.size()) >= arena->maxVehiclesCount + kLimitSlack
                                              : int(scene.placed.size()) >= arena->maxInvObjectsCount + kLimitSlack)
        return refuse("the map's limit is reached");
    // One tracking station, and a few portals: a client that skips its own check gets no more.
    if (item->id == kStationItem && scene.stations > 0) return refuse("a tracking station stands already");
    if (item->id == kPortalItem && int(scene.portals.size()) >= kMaxPortals + kLimitSlack)
        return refuse("too many portals");
    s->Instantiate(name, pos, glm::normalize(rot), {}, /*roomObject=*/true);
}

void PlayerInventoryManager::OnRemoveObject(int32_t viewId) {
    net::NetSession* s = net::NetSession::Get();
    net::NetworkView* target = s ? s->FindView(viewId) : nullptr;
    // The message reaches all clients, but only the one controlling the target goes on, so the
    // object is destroyed once.
    if (!target || !target->isMine()) return;
    // The view may sit on a part of a larger spawned object; destroying the root takes the whole
    // of it away.
    engine::GameObject& o = target->spawnRoot() ? *target->spawnRoot() : target->gameObject();
    if (Vehicle* v = o.GetComponent<Vehicle>()) {
        // Tested again on the owner's side: someone may have climbed in since the sender chose
        // this vehicle.
        if (v->HasAnyCrew()) return;
    } else if (InventoryObject* item = o.GetComponent<InventoryObject>()) {
        if (item->isSelected()) return;
    } else {
        return;  // only placed objects and vehicles can be removed this way
    }
    s->Destroy(&o);
}

// ---- carrying -----------------------------------------------------------------------------

PlayerInventoryManager::Aimed PlayerInventoryManager::ItemInFront() const {
    // Walks the hits in the order returned, and the first one outside the character decides. A
    // wall in front of an object therefore gives an empty result, and so does an object that
    // cannot be selected; nothing behind them is considered.
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics || !motor_) return {};
    const glm::vec3 eye = transform().position() + glm::vec3(0, 1.6f, 0);
    const glm::vec3 dir = motor_->TargetAndLookPoint - eye;
    if (glm::length(dir) < 1e-3f) return {};
    for (const engine::RaycastHit& hit :
         physics->RaycastAll(eye, dir, kSelectDistance, engine::kAllLayers, engine::QueryTriggerInteraction::Collide)) {
        if (!hit.gameObject || hit.gameObject->transform().IsChildOf(transform())) continue;  // our own body
        // The collider hit may belong to a child such as a door, so the placed object is searched
        // for upwards.
        InventoryObject* item = hit.gameObject->GetComponentInParent<InventoryObject>();
        if (!item || !item->CanBeSelected() || !item->isSelectable || !item->view()) return {};
        return {item, hit.point};
    }
    return {};
}

bool PlayerInventoryManager::SelectItemInFront() {
    // One object at a time: whatever is carried has to be let go before another can be picked up.
    if (!isLocal() || !view_ || currentItemObject) return false;
    const Aimed aimed = ItemInFront();
    InventoryObject* item = aimed.item;
    if (!item) return false;
    // The selection is announced before ownership is requested, so an owner who has handled it
    // already knows this player as the carrier, and GrantsOwnershipTo lets the request pass.
    view_->Rpc("ItemSelectedRPC", net::RpcTarget::All, item->viewId(), ownViewId(), aimed.point);
    if (!item->view()->isMine()) item->view()->RequestOwnership();
    return true;
}

void PlayerInventoryManager::InteractWithItemInFront() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics || !motor_) return;
    const glm::vec3 eye = transform().position() + glm::vec3(0, 1.6f, 0);
    for (const engine::RaycastHit& hit : physics->RaycastAll(eye, motor_->TargetAndLookPoint - eye, kInteractDistance,
                                                             engine::kAllLayers,
                                                             engine::QueryTriggerInteraction::Collide)) {
        if (!hit.gameObject || hit.gameObject->transform().IsChildOf(transform())) continue;
        // CanBeSelected is not asked, so an object that cannot be picked up right now still opens
        // and closes. Whatever is hit first ends the search, whether it opens or not.
        if (InventoryObject* item = hit.gameObject->GetComponentInParent<InventoryObject>()) item->Interact();
        return;
    }
}

// Runs on every client that gets the selection. It places the selection point at the hit, stores
// the hold relative to the muzzle, and marks the item as carried; attaching the item to the point
// is left to the carrier's own client.
void PlayerInventoryManager::OnItemSelected(int32_t itemViewId, int32_t selectorViewId, glm::vec3 hitPos) {
    // Only the character's own view may say what it carries.
    if (selectorViewId != ownViewId() || !Finite(hitPos)) return;
    net::NetSession* s = net::NetSession::Get();
    net::NetworkView* itemView = s ? s->FindView(itemViewId) : nullptr;
    InventoryObject* item = itemView ? itemView->gameObject().GetComponent<InventoryObject>() : nullptr;
    if (!item) return;
    // Nobody takes an object out of another carrier's hands (its ownership follows the carrier).
    if (item->isSelected() && item->carrierActor() != view_->ownerActor()) return;
    // Created on first use and kept between pickups; it is destroyed together with this component.
    if (!tempPoint) tempPoint = app().world().Create("SelectionPoint");
    engine::GameObject* point = tempPoint.get();
    const glm::quat pivotRot = itemPivotContainer ? itemPivotContainer->transform().rotation() : transform().rotation();
    point->transform().SetPositionAndRotation(hitPos, pivotRot);
    const glm::vec3 d = hitPos - MuzzlePosition();
    distanceToSelectedItem = glm::length(d);
    // Stored in the muzzle's own frame so that Update can turn it with the aim. An object 4
    // straight ahead gives (0, 0, 1) with distance 4, and stays 4 ahead after the player turns by
    // 90 degrees. At almost zero distance there is no direction, so straight ahead is used.
    dirToItem = distanceToSelectedItem > 1e-4f ? glm::inverse(MuzzleRotation()) * (d / distanceToSelectedItem)
                                               : glm::vec3(0, 0, 1);
    currentItemObject = item;
    item->selectionHitPos = hitPos;
    item->Select(selectorViewId);
    item->tempHitPoint = point;
    if (isLocal()) {
        // Only the carrier's client moves the object through the point. Elsewhere Update draws the
        // line to wherever the object itself is.
        item->transform().SetParent(&point->transform(), true);
        item->SetAimTransparent(true);
    }
    ShowLine(true);
    if (isLocal()) SelectionChanged->Invoke(true);
}

void PlayerInventoryManager::OnItemDeselected(int32_t selectorViewId) {
    InventoryObject* item = currentItemObject.get();
    // A selector id of -1 comes from OnObjectDestroyed and means that the item is going away: it
    // is left untouched and only this component's own state is cleared.
    if (selectorViewId > 0 && item) {
        // The parent is compared first, so an item attached elsewhere in the meantime is not torn
        // loose.
        if (item->transform().parent() && tempPoint && item->transform().parent() == &tempPoint->transform())
            item->transform().SetParent(nullptr, true);
        item->Deselect(selectorViewId);
        item->SetAimTransparent(false);
        item->tempHitPoint.reset();
    }
    ShowLine(false);
    currentItemObject.reset();
    // A removal still waiting for ownership ends with the carry; otherwise the next object picked
    // up would be deleted at once.
    removalPending_ = false;
    if (isLocal()) SelectionChanged->Invoke(false);
}

void PlayerInventoryManager::OnObjectDestroyed(int32_t viewId) {
    InventoryObject* item = currentItemObject.get();
    if (!item || item->viewId() != viewId) return;
    // The object goes now: detach it from our point so it is not taken along, then forget it.
    if (tempPoint && item->transform().parent() == &tempPoint->transform()) item->transform().SetParent(nullptr, true);
    OnItemDeselected(-1);
}

void PlayerInventoryManager::DeselectCurrentItem() {
    // Clears nothing itself: the state changes in OnItemDeselected, on all clients alike. Calling
    // it with empty hands does nothing.
    if (isLocal() && currentItemObject && view_) view_->Rpc("DecelectItemRPC", net::RpcTarget::All, ownViewId());
}

void PlayerInventoryManager::RemoveSelectedItem() {
    if (!isLocal() || !currentItemObject) return;
    // Ownership may still be on its way after the pickup, and destroying is left to the client
    // that controls the object.
    removalPending_ = true;  // done in Update as soon as the object is ours
}

void PlayerInventoryManager::ThrowItem(float strengthK) {
    // Held in a local pointer because the deselect below resets currentItemObject before the
    // throw.
    InventoryObject* item = currentItemObject.get();
    if (!isLocal() || !item) return;
    // The throw follows the line from the muzzle to the selection point, which can lag behind the
    // aim while the point is still catching up.
    const glm::vec3 dir = tempPoint ? tempPoint->transform().position() - MuzzlePosition() : transform().forward();
    DeselectCurrentItem();  // runs here at once
    // If ownership has not arrived, the object is just dropped: another client moves it, so a
    // velocity set here would not last.
    if (glm::length(dir) < 1e-4f || !item->isMine()) return;
    // A strength of 1.7 counts as 1, and 0 is raised to kMinThrowStrength, so a throw always has
    // some speed.
    const float strength = std::max(std::clamp(strengthK, 0.0f, 1.0f), kMinThrowStrength);
    item->Throw(glm::normalize(dir) * strength * kThrowSpeed);
}

void PlayerInventoryManager::SetRotationDelta(float dx, float /*dy*/) {
    InventoryObject* item = currentItemObject.get();
    // A non-finite delta would turn the rotation into NaN, and no later turn could repair it.
    if (!item || !std::isfinite(dx)) return;
    const glm::vec3 up = itemPivotContainer ? itemPivotContainer->transform().up() : glm::vec3(0, 1, 0);
    // The turn is multiplied from the left, so it goes about the pivot's up axis in world space,
    // however the object is already tilted.
    item->transform().SetRotation(glm::angleAxis(glm::radians(dx * kTurnDegreesPerPixel), up) *
                                  item->transform().rotation());
}

void PlayerInventoryManager::UpdateDistance(int sign) {
    engine::GameObject* point = tempPoint.get();
    if (!point || !currentItemObject) return;
    glm::vec3 dir = point->transform().position() - MuzzlePosition();
    if (glm::length(dir) < 1e-4f) return;
    dir = glm::normalize(dir);
    point->transform().SetPosition(point->transform().position() +
                                   dir * float(app().time().deltaTime) * kDistanceMetresPerSecond * float(sign));
}

void PlayerInventoryManager::Update() {
    InventoryObject* item = currentItemObject.get();
    if (!item) return;
    const glm::vec3 muzzle = MuzzlePosition();
    // On other clients only the line is updated; moving the object here as well would compete with
    // the position received from its owner.
    if (!isLocal()) {
        UpdateLine(muzzle, item->transform().position());
        return;
    }
    // Tried each frame until the object is ours. It is detached and deselected on all clients
    // before the destroy, so nobody is left carrying it, and the local item pointer survives the
    // reset of currentItemObject.
    if (removalPending_ && item->isMine()) {
        removalPending_ = false;
        ShowLine(false);
        item->transform().SetParent(nullptr, true);
        DeselectCurrentItem();
        item->CallNetworkDestroy();
        return;
    }
    engine::GameObject* point = tempPoint.get();
    if (!point) return;
    // The point takes the pivot's rotation, so the attached object turns along with the player's
    // body.
    if (itemPivotContainer) point->transform().SetRotation(itemPivotContainer->transform().rotation());
    // Reverses the storing step in OnItemSelected: the local direction is turned by the current
    // aim and stretched to the stored distance.
    const glm::vec3 target = muzzle + (MuzzleRotation() * dirToItem) * distanceToSelectedItem;
    // The point covers a share of the remaining way per frame: at 60 frames a second about 0.32 of
    // it. Above roughly 53 ms the share is capped at 1, since a larger one would overshoot the
    // target.
    const float k = std::clamp(float(app().time().deltaTime) * 19.0f, 0.0f, 1.0f);
    point->transform().SetPosition(glm::mix(point->transform().position(), target, k));
    UpdateLine(muzzle, point->transform().position());
}

// The carry line: a thin bright rod from the muzzle to the carried object.
void PlayerInventoryManager::ShowLine(bool show) {
    // The line is built on the first pickup and afterwards only shown or hidden, so hiding it
    // before it exists does nothing.
    if (show && !connectionLine) {
        engine::GameObject* line = app().world().Create("InventoryConnectionLine");
        auto* r = line->AddComponent<engine::MeshRenderer>();
        r->shape = engine::MeshShape::Box;
        r->color = {0.35f, 0.9f, 1.0f, 0.8f};
        r->castShadows = false;
        connectionLine = line;
    }
    if (engine::GameObject* line = connectionLine.get()) line->SetActive(show);
}

void PlayerInventoryManager::UpdateLine(glm::vec3 from, glm::vec3 to) {
    engine::GameObject* line = connectionLine.get();
    if (!line) return;
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    // Too short to have a direction; the line keeps its last pose instead of dividing by almost
    // zero.
    if (length < 1e-3f) return;
    // An up vector parallel to the line leaves the look rotation undefined, so a nearly vertical
    // line uses the x axis.
    const glm::vec3 up = std::abs(d.y / length) > 0.999f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    // The box is centred on its position, hence the midpoint. From (0, 0, 0) to (0, 0, 4) it sits
    // at (0, 0, 2) and is scaled to 4 along its forward axis.
    line->transform().SetPositionAndRotation((from + to) * 0.5f, engine::Transform::LookRotation(d / length, up));
    line->transform().SetLocalScale({0.03f, 0.03f, length});
}

}  // namespace game
