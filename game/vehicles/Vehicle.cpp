/*
 * Holds what vehicles share: seats, health, ownership and destruction, kept in step by remote
 * calls on the view found in Awake. A would-be driver first gains ownership through
 * RequestDriverSeat, which the present owner grants in OnOwnershipRequested; OnOwnerChanged then
 * runs the waiting callbacks. OnPlayerSitMe announces the driver, and receivers check the call
 * with AcceptDriver before recording it. Damage is sent to the controlling client, which lowers
 * the health, and UpdateHp starts the fire or the destruction from the value it receives.
 */
#include "game/vehicles/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/CharacterLayers.h"
#include "game/character/CharacterMotor.h"
#include "game/character/DamageReceiver.h"
#include "game/character/SmoothMove.h"
#include "game/vehicles/SeatAnchor.h"
#include "game/vehicles/VehicleEffects.h"
#include "game/vehicles/VehicleLayers.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

constexpr double kSeatRequestSeconds = 2;  // an unanswered driver-seat request gives up
constexpr double kPromiseSeconds = 3;      // a grant that never arrived is forgotten

// Cuts fractions toward zero and saturates: 0.9 becomes 0, 40000 becomes 32767, and NaN or
// infinity counts as 0.
int16_t ToHp(float v) {
    if (!std::isfinite(v)) return 0;
    return int16_t(std::trunc(std::clamp(v, -32768.0f, 32767.0f)));
}

}  // namespace

// ---- seats --------------------------------------------------------------------------------

SeatAnchor* Vehicle::GetSittingPlace(bool asPassenger) const {
    if (asPassenger)
        for (const engine::Ref<SeatAnchor>& seat : PassengerPlacePivots)
            if (seat && !seat->occupied()) return seat.get();
    // A passenger also ends up here when no passenger seat is free, so the result alone does not
    // tell which kind of seat was found; FreeForPassengerSit does.
    return PlayerPlacePivot.get();
}

bool Vehicle::AreFreeForMainDriverSitting() const {
    return _hp > 0 && !myDriver && !selectedForEditing && !crashed;
}

bool Vehicle::FreeForPassengerSit() const {
    return std::any_of(PassengerPlacePivots.begin(), PassengerPlacePivots.end(),
                       [](const engine::Ref<SeatAnchor>& s) { return s && !s->occupied(); });
}

int Vehicle::PassengersCount() const {
    return int(std::count_if(PassengerPlacePivots.begin(), PassengerPlacePivots.end(),
                             [](const engine::Ref<SeatAnchor>& s) { return s && s->occupied(); }));
}

int32_t Vehicle::viewId() const { return view_ ? view_->viewId() : 0; }

bool Vehicle::IsMine() const { return view_ && view_->isMine(); }

bool Vehicle::MaySeatOwnDriver() const {
    if (!IsMine()) return false;
    // A promise to another actor blocks our own driver while the transfer is under way, and lapses
    // after 3 s if ownership never moved.
    return promisedTo_ == 0 || app().time().time - promisedAt_ > kPromiseSeconds;
}

// Calls done once: immediately if the answer is known here, otherwise with true from
// OnOwnerChanged when ownership arrives, or with false from Update after 2 s or from OnDestroy.
void Vehicle::RequestDriverSeat(std::function<void(bool granted)> done) {
    if (MaySeatOwnDriver()) return done(true);
    if (!view_ || IsMine()) return done(false);  // ours, but promised to someone else
    // Queued before asking, so an ownership change that comes at once already finds the entry.
    pending_.push_back({std::move(done), app().time().time});
    view_->RequestOwnership();
}

// The owner hands the vehicle to a would-be driver only while the driver seat is free and
// it has not already promised it to someone else: of two players racing for one seat, the
// first request wins and the second finds it taken.
void Vehicle::OnOwnershipRequested(int32_t actor) {
    if (!view_ || !view_->isMine() || actor == 0) return;
    // A refusal sends no answer back; the asker learns of it when its pending entry times out.
    if (!AreFreeForMainDriverSitting() || !MaySeatOwnDriver()) {
        app().log().Debug(fmt::format("vehicle {}: driver seat refused to actor {}", viewId(), actor));
        return;
    }
    promisedTo_ = actor;
    promisedAt_ = app().time().time;
    view_->TransferOwnership(actor);
}

void Vehicle::OnOwnerChanged(int32_t /*previous*/, int32_t /*now*/) {
    promisedTo_ = 0;
    const bool mine = IsMine();
    if (mine) {
        std::vector<PendingSeat> granted;
        // Emptying the list first lets a callback ask for a seat again without changing the list
        // being walked.
        granted.swap(pending_);
        for (PendingSeat& p : granted) p.done(true);
    }
    // Runs after the callbacks, so a driver seated by them is already known to an override such as
    // the plane's, which parks a driverless vehicle.
    OnOwnerTransfer(!mine);
}

// ---- life cycle -------------------------------------------------------------------------

void Vehicle::Awake() {
    // Seated characters sit inside the body: their hit volumes must not push it about.
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
        physics && physics->GetLayerCollision(VehicleLayers::kVehicle, CharacterLayers::kBodyPart))
        physics->SetLayerCollision(VehicleLayers::kVehicle, CharacterLayers::kBodyPart, false);
    view_ = GetComponent<net::NetworkView>();
    if (!view_) view_ = gameObject().GetComponentInParent<net::NetworkView>();
    smoothMove = GetComponent<SmoothMove>();
    if (!GetComponent<DamageReceiver>()) gameObject().AddComponent<DamageReceiver>();
    if (!view_) return;
    // With automatic granting off, ownership moves only if OnOwnershipRequested agrees to it.
    view_->grantOwnershipOnRequest = false;
    viewEvents_.Add(view_->OwnershipRequested, [this](int32_t actor) { OnOwnershipRequested(actor); }, &view_->lifeToken());
    viewEvents_.Add(view_->OwnerChanged, [this](int32_t a, int32_t b) { OnOwnerChanged(a, b); }, &view_->lifeToken());
    RegisterCalls();
}

void Vehicle::Start() {
    _hp = ToHp(maxHP);
    Invoke([this] { UpdateWeakDevice(); }, 1e-6);  // the next frame
}

void Vehicle::Update() {
    ForgetVanishedDriver();
    if (!pending_.empty()) {
        const double now = app().time().time;
        std::vector<PendingSeat> keep, late;
        for (PendingSeat& p : pending_) (now - p.askedAt > kSeatRequestSeconds ? late : keep).push_back(std::move(p));
        // The entries still waiting are put back before the late callbacks run, so a request made
        // inside one of them is kept.
        pending_.swap(keep);
        for (PendingSeat& p : late) p.done(false);
    }
}

// A driver whose character is gone (its player left the room) leaves the seat on every
// client; the vehicle goes back to the room, controlled by the master client.
void Vehicle::ForgetVanishedDriver() {
    // The stored id outlives the character: an id other than -1 with no driver behind it means the
    // driver vanished. Each client notices this by itself, so the handler is called directly and
    // nothing is sent.
    if (driverViewId_ == -1 || myDriver) return;
    app().log().Debug(fmt::format("vehicle {}: driver {} is gone", viewId(), driverViewId_));
    OnPlayerLeaveMeRPC();
}

void Vehicle::OnDestroy() {
    viewEvents_.Clear();
    if (fire_) app().world().Destroy(fire_.get());
    // Whoever still sits here is put on foot: the seat components watch for this.
    if (!crashed) VehicleDestroyed.Invoke(this);
    std::vector<PendingSeat> late;
    late.swap(pending_);
    for (PendingSeat& p : late) p.done(false);
}

std::vector<Vehicle*> Vehicle::All() {
    std::vector<Vehicle*> out;
    for (Vehicle* v : engine::App::Get().world().FindObjectsOfType<Vehicle>())
        if (!v->isDestroyed() && !v->gameObject().isDestroyed()) out.push_back(v);
    return out;
}

// ---- remote calls -------------------------------------------------------------------------

bool Vehicle::AcceptDriver(int32_t driverViewId, int32_t sender) const {
    auto* session = app().GetSystem<net::NetSession>();
    net::NetworkView* driverView = session ? session->FindView(driverViewId) : nullptr;
    auto* driver = driverView ? driverView->GetComponent<CharacterMotor>() : nullptr;
    std::string why;
    // The first failing check names the reason. The sender must control both the character and the
    // vehicle, so ownership has to arrive before the sit call; a driver already in the seat may
    // repeat it.
    if (!driver) why = "no such character";
    else if (driverView->controllerActor() != sender) why = "the character is not the sender's";
    else if (view_ && view_->controllerActor() != sender) why = "the sender does not hold the vehicle";
    else if (myDriver && myDriver.get() != driver) why = "the driver seat is taken";
    if (why.empty()) return true;
    app().log().Warning(fmt::format("vehicle {}: driver {} from actor {} refused: {}", viewId(), driverViewId, sender, why));
    return false;
}

void Vehicle::RegisterCalls() {
    net::NetworkView& v = *view_;
    // Any client may report damage, but ApplyDamageRPC acts only where the vehicle is controlled,
    // and the resulting health is accepted from the owner alone.
    v.OnRpc("ApplyDamageRPC", net::Sender::Anyone, [this](int16_t dmg) { ApplyDamageRPC(dmg); });
    v.OnRpc("UpdateHp", net::Sender::Owner, [this](int16_t hp) { UpdateHp(hp); });
    v.OnRpc("OnPlayerSitMeRPC", net::Sender::Anyone, [this](int32_t id) {
        if (AcceptDriver(id, view_->rpcSender())) OnPlayerSitMeRPC(id);
    });
    // Only the seated driver's client (or, with the driver gone, the vehicle's controller).
    auto fromDriver = [this]() {
        const int32_t sender = view_->rpcSender();
        if (CharacterMotor* d = myDriver.get()) return d->ownerActor() == sender;
        return sender == view_->controllerActor();
    };
    v.OnRpc("OnPlayerLeaveMeRPC", net::Sender::Anyone, [this, fromDriver]() {
        if (fromDriver()) OnPlayerLeaveMeRPC();
    });
    v.OnRpc("StartBibikR", net::Sender::Anyone, [this, fromDriver]() {
        if (!fromDriver()) return;
        hornPlaying = true;
        if (auto& h = VehicleHooks::Get().horn) h(*this, true);
    });
    v.OnRpc("StopBibikR", net::Sender::Anyone, [this, fromDriver]() {
        if (!fromDriver()) return;
        hornPlaying = false;
        if (auto& h = VehicleHooks::Get().horn) h(*this, false);
    });
    v.OnRpc("StartShootRPC", net::Sender::Anyone, [this, fromDriver]() {
        if (fromDriver() && gunController) gunController.startShooting(0);
    });
    v.OnRpc("StopShootRPC", net::Sender::Anyone, [this, fromDriver]() {
        if (fromDriver() && gunController.stopShooting) gunController.stopShooting();
    });
    v.OnRpc("PushBulletRPC", net::Sender::Anyone,
            [this, fromDriver](glm::vec3 pos, glm::vec3 rot, float t) {
                if (fromDriver() && gunController.shootFromRpc) gunController.shootFromRpc(pos, rot, t);
            });
}

// ---- health -------------------------------------------------------------------------------

void Vehicle::ApplyDamage(float val, int32_t /*fromWhom*/) {
    // A vehicle at zero health takes no more damage, and hits below 1 are dropped after
    // truncation.
    if (!view_ || _hp <= 0) return;
    const int16_t dmg = ToHp(val);
    if (dmg <= 0) return;
    if (IsMine()) return ApplyDamageRPC(dmg);
    view_->Rpc("ApplyDamageRPC", net::RpcRecipient::Player(view_->controllerActor()), dmg);
}

void Vehicle::ApplyDamageRPC(int16_t dmg) {
    if (!IsMine()) return;
    if (dmg <= 0) {
        app().log().Warning(fmt::format("vehicle {}: damage {} dropped", viewId(), dmg));
        return;
    }
    if (_hp == 0) return;
    // One hit takes at most the smaller of maxHP and kDamageCap, and that limit is at least 1. If
    // it comes to 80, a hit of 200 on 100 health leaves 20. The sum is done in int and floored at
    // 0, so the 16-bit value cannot wrap.
    const int cap = std::max(1, int(std::min(maxHP, kDamageCap)));
    const int16_t before = _hp;
    _hp = int16_t(std::max(0, int(_hp) - std::min(int(dmg), cap)));
    // A subclass whose SendsHpAfterDamage returns false changes only the local value here.
    if (_hp != before && SendsHpAfterDamage()) SendHp();
}

void Vehicle::SendHp() {
    if (view_) view_->Rpc("UpdateHp", net::RpcTarget::All, _hp);
}

void Vehicle::ApplyHeal(float val) { _hp = ToHp(float(_hp) + float(ToHp(val))); }

void Vehicle::UpdateHp(int16_t newVal) {
    if (crashed) return;  // a dying vehicle stays dying: it is destroyed once
    _hp = std::max<int16_t>(newVal, 0);
    if (_hp == 0) {
        RunDestruction();
    } else if (float(_hp) <= kLowHealthShare * maxHP) {
        LowHealthEffect();
    }
}

void Vehicle::LowHealthEffect() {
    // The reference doubles as the flag that it burns, so repeated low values do not stack fires.
    if (fire_) return;
    engine::GameObject* pivot = FumePivot ? FumePivot.get() : &gameObject();
    fire_ = VehicleEffects::Fire(*pivot);
}

void Vehicle::RemoveWreckAfter(double seconds) {
    Invoke(
        [this] {
            if (fire_) app().world().Destroy(fire_.get());
            // Each client clears its own fire, but only the controller removes the vehicle. This
            // is checked when the delay ends, so a change of owner in between is respected.
            if (!IsMine()) return;
            if (auto* session = app().GetSystem<net::NetSession>(); session && view_)
                session->Destroy(view_->spawnRoot() ? view_->spawnRoot() : &gameObject());
            else
                app().world().Destroy(&gameObject());
        },
        seconds);
}

void Vehicle::VehicleCrashed() { VehicleDestroyed.Invoke(this); }

void Vehicle::RunDestruction() {
    // Listeners are told before crashed is set, so they still see the vehicle as not crashed.
    VehicleCrashed();
    crashed = true;
}

// ---- seating ------------------------------------------------------------------------------

// Our own driver tells every client; another's seat call only records who is getting in.
void Vehicle::OnPlayerSitMe(CharacterMotor& player) {
    if (!player.isMine())
        myDriver = &player;
    else if (view_)
        view_->Rpc("OnPlayerSitMeRPC", net::RpcTarget::All, player.viewId());
}

void Vehicle::OnPlayerSitMeRPC(int32_t playerViewId) {
    auto* session = app().GetSystem<net::NetSession>();
    net::NetworkView* v = session ? session->FindView(playerViewId) : nullptr;
    CharacterMotor* driver = v ? v->GetComponent<CharacterMotor>() : nullptr;
    if (!driver) return;  // gone meanwhile: the seat stays as it was
    // The same driver may pass again, which only rewrites the same values.
    if (myDriver && myDriver.get() != driver) return;  // one driver at a time
    myDriver = driver;
    driverViewId_ = playerViewId;
    if (PlayerPlacePivot) PlayerPlacePivot->occupant = &driver->gameObject();
}

void Vehicle::OnPlayerLeaveMe(CharacterMotor& /*player*/) {
    if (view_) view_->Rpc("OnPlayerLeaveMeRPC", net::RpcTarget::All);
}

void Vehicle::OnPlayerLeaveMeRPC() {
    // Empties the seat only if the leaving driver holds it or no driver is known, so another
    // occupant stays. This must come before myDriver is cleared, because the comparison needs it.
    if (PlayerPlacePivot && PlayerPlacePivot->occupant &&
        (!myDriver || PlayerPlacePivot->occupant.get() == &myDriver->gameObject()))
        PlayerPlacePivot->occupant.reset();
    myDriver.reset();
    driverViewId_ = -1;
}

void Vehicle::OnOwnerTransfer(bool hasBecomeClone) {
    // Only losing control changes anything here: the copy stops simulating itself.
    if (hasBecomeClone) EnablePhysics(false);
}

void Vehicle::DisablePhysics() {
    // Does nothing while a driver sits, so a delayed shut-down that comes due cannot stop a
    // vehicle in use.
    if (!myDriver) EnablePhysics(false);
}

// ---- horn and mounted gun -----------------------------------------------------------------

void Vehicle::StartBibik() {
    if (view_ && horn) view_->Rpc("StartBibikR", net::RpcTarget::All);
}

void Vehicle::StopBibik() {
    // hornPlaying is set when the start call is handled, so a stop without a sounding horn sends
    // nothing.
    if (view_ && horn && hornPlaying) view_->Rpc("StopBibikR", net::RpcTarget::All);
}

void Vehicle::StartShoot(float /*holdStrength*/) {
    // The hold strength is not sent; receivers start the gun with 0.
    if (view_) view_->Rpc("StartShootRPC", net::RpcTarget::All);
}

void Vehicle::StopShooting() {
    if (view_) view_->Rpc("StopShootRPC", net::RpcTarget::All);
}

void Vehicle::PushBulletForRPC(glm::vec3 pos, glm::vec3 eulerDegrees, float timeSinceGameStart) {
    if (view_) view_->Rpc("PushBulletRPC", net::RpcTarget::All, pos, eulerDegrees, timeSinceGameStart);
}

}  // namespace game
