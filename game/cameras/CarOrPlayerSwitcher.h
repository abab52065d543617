#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"

namespace game {

class BaseCamera;
class CarCamera;
class CharacterSeat;
class HeliCamera;
class HorseCamera;
class PlaneCamera;
class TPSCamera;
class Vehicle;

// The one switch per match scene between our character's view and our vehicle's: it turns
// the third-person camera or the vehicle's camera (car, helicopter, plane or horse) on.
// It lives on the main camera object, next to the cameras it switches.
class CarOrPlayerSwitcher : public engine::Component {
public:
    static inline engine::OneOfAKind<CarOrPlayerSwitcher> instance;

    engine::Ref<TPSCamera> tpsCam;
    engine::Ref<CarCamera> carCamera;
    engine::Ref<HeliCamera> heliCamera;
    engine::Ref<PlaneCamera> planeCamera;
    engine::Ref<HorseCamera> horseCamera;
    engine::Ref<BaseCamera> activeCamera;
    bool vehicleMode = false;

    void Awake() override;
    void OnDestroy() override;

    void EnterCar();          // the get-in button
    void GetOutFromCar();     // the leave button, a destroyed vehicle
    void GetOutFromCarNoSync();  // our death in a seat: no call
    void OnPlayerRespawn();
    void OnMatchFinished();

private:
    void PlayerMode();
    void VehicleMode(Vehicle& car, bool asPassenger);
    engine::EventSubscriptions events_, characterEvents_;
};

}  // namespace game
