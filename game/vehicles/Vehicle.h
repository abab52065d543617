#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/EventSubscriptions.h"
#include "game/character/IDestroyable.h"
#include "game/vehicles/IPlayerSittableVehicle.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class GameObject;
}
namespace net {
class NetworkView;
}

namespace game {
class CharacterMotor;
class SeatAnchor;
class SmoothMove;
class VehBooster;
class Vehicle;

// Where a vehicle calls up into the parts above it (the switcher, the effects, the sounds,
// the mounted gun). Each does nothing until its owner sets it.
struct VehicleHooks {
    std::function<void(Vehicle&)> getOutLocalDriver;  // the switcher's get-out for our own driver
    std::function<void(Vehicle&, bool on)> horn;
    std::function<void(Vehicle&, bool on)> engineSound;
    std::function<void(Vehicle&, bool on)> boostSound;
    std::function<void(Vehicle&)> crashSound;
    std::function<void(Vehicle&, glm::vec3 at)> explosionSound;
    static VehicleHooks& Get() { return slot_.get(); }

private:
    static inline engine::AppLocal<VehicleHooks> slot_;
};

// A mounted gun's side of the relay: the vehicle tells it what its driver's client asked for.
struct MountedGun {
    std::function<void(float holdStrength)> startShooting;
    std::function<void()> stopShooting;
    std::function<void(glm::vec3 pos, glm::vec3 eulerDegrees, float timeSinceGameStart)> shootFromRpc;
    explicit operator bool() const { return bool(startShooting); }
};

// Every drivable thing of a match: one networked object with this component (or a
// subclass). Its owner simulates it, applies damage to it and destroys it; every client
// keeps its own copy of the seats, filled by the characters' seat calls.
//
// Seats are anchors (SeatAnchor) on the vehicle. A seated character follows its anchor but
// is never a child of the vehicle, so nothing that happens to the vehicle's objects can take
// a character with it.
class Vehicle : public engine::Component, public IDestroyable, public IPlayerSittableVehicle {
public:
    static constexpr float kLowHealthShare = 0.3f;
    static constexpr float kDamageCap = 32767;

    // ---- scene data ----
    VehicleType vehicleType = VehicleType::Car;
    float maxHP = 100;
    engine::Ref<SeatAnchor> PlayerPlacePivot;
    std::vector<engine::Ref<SeatAnchor>> PassengerPlacePivots;
    engine::Ref<engine::GameObject> FumePivot;
    engine::Ref<VehBooster> booster;
    MountedGun gunController;
    bool horn = true;

    // ---- state ----
    int16_t _hp = 0;
    engine::Ref<CharacterMotor> myDriver;
    bool crashed = false;
    bool hornPlaying = false;
    engine::Event<Vehicle*> VehicleDestroyed;
    engine::Ref<SmoothMove> smoothMove;

    float hp() const { return float(_hp); }
    bool Alive() const { return _hp > 0; }
    bool IsBusyByPlayer() const { return bool(myDriver); }

    // ---- seats (each client, on its own copy) ----
    SeatAnchor* GetSittingPlace(bool asPassenger) const;
    bool AreFreeForMainDriverSitting() const;
    bool FreeForPassengerSit() const;
    int PassengersCount() const;
    bool HasAnyCrew() const { return !(AreFreeForMainDriverSitting() && PassengersCount() == 0); }
    // The sandbox marks a vehicle it has selected for editing; nobody may drive it then.
    bool selectedForEditing = false;

    net::NetworkView* view() const { return view_; }
    int32_t viewId() const;
    bool IsMine() const;
    // Whether this client may seat its own driver now: it controls the vehicle and has not
    // promised it to another player.
    bool MaySeatOwnDriver() const;
    // A driver's entry asks the owner for the vehicle; `done(true)` once it is ours, false
    // when it was refused or took too long.
    void RequestDriverSeat(std::function<void(bool granted)> done);

    // ---- life cycle ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- virtual operations ----
    virtual void VehicleCrashed();
    void ApplyDamage(float val, int32_t fromWhom) override;
    virtual void ApplyDamageRPC(int16_t dmg);
    void ApplyHeal(float val) override;
    virtual void UpdateHp(int16_t newVal);
    void OnPlayerSitMe(CharacterMotor& player) override;
    virtual void OnPlayerSitMeRPC(int32_t playerViewId);
    void OnPlayerLeaveMe(CharacterMotor& player) override;
    virtual void OnPlayerLeaveMeRPC();
    virtual void OnOwnerTransfer(bool hasBecomeClone);
    virtual void EnablePhysics(bool /*enable*/) {}
    virtual bool Shootable() const { return bool(gunController); }
    virtual void UpdateWeakDevice() {}
    virtual void DisablePhysics();
    virtual void JumpOnPlatform(float /*speed*/, glm::vec3 /*dir*/) {}
    virtual void StartBoosting() {}
    virtual void StartBoostR() {}
    virtual void StopBoosting() {}
    virtual void StopBoostR() {}

    // ---- horn ----
    void StartBibik();
    void StopBibik();

    // ---- mounted-weapon relay (the gun calls these on the driver's client) ----
    void StartShoot(float holdStrength);
    void StopShooting();
    void PushBulletForRPC(glm::vec3 pos, glm::vec3 eulerDegrees, float timeSinceGameStart);

    // Every vehicle of the current App's scene.
    static std::vector<Vehicle*> All();

protected:
    // The car, plane and helicopter send the new health after damage; a horse always does.
    virtual bool SendsHpAfterDamage() const { return !crashed; }
    // The type's destruction sequence; the base raises the event and latches `crashed`.
    virtual void RunDestruction();
    // Whether the call's sender may seat `driverViewId` as the driver now.
    bool AcceptDriver(int32_t driverViewId, int32_t sender) const;
    void LowHealthEffect();
    void SendHp();
    // The wreck's end: after `seconds` its fire goes and its owner takes it out of the room.
    void RemoveWreckAfter(double seconds);

    net::NetworkView* view_ = nullptr;
    engine::Ref<engine::GameObject> fire_;
    int32_t driverViewId_ = -1;  // the seated driver's view, to notice it vanishing
    int32_t promisedTo_ = 0;     // the actor we granted the vehicle to, until it arrives
    double promisedAt_ = 0;

private:
    void RegisterCalls();
    void OnOwnerChanged(int32_t previous, int32_t now);
    void OnOwnershipRequested(int32_t actor);
    void ForgetVanishedDriver();

    struct PendingSeat {
        std::function<void(bool)> done;
        double askedAt = 0;
    };
    std::vector<PendingSeat> pending_;
    engine::EventSubscriptions viewEvents_;
};

}  // namespace game
