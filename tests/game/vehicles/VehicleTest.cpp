#include <algorithm>

#include "VehicleFixture.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/CarCloneAssist.h"
#include "game/vehicles/SeatAnchor.h"
#include "game/vehicles/VehBooster.h"

using namespace game;

namespace {

using VehicleBase = VehicleWorld;

TEST_F(VehicleBase, EveryTemplateParksOnItsWheelsLevelAndStill) {
    for (const VehicleModel& model : VehicleCatalogue::Get().vehicles()) {
        if (!model.Wheeled()) continue;
        CarController* car = Spawn(model.info.id, {0, 0.4f, 0});
        ASSERT_NE(car, nullptr) << model.info.id;
        Step(150);
        EXPECT_EQ(car->vehicleType, model.type) << model.info.id;
        EXPECT_EQ(car->_hp, int16_t(model.maxHP)) << model.info.id;
        EXPECT_EQ(car->vp->WheelsOnGround(), int(model.frontWheels.size() + model.backWheels.size())) << model.info.id;
        EXPECT_GT(car->transform().up().y, 0.995f) << model.info.id;
        EXPECT_LT(car->vp->speed(), 0.05f) << model.info.id;
        // The body's box clears the ground: it stands on its springs.
        EXPECT_GT(car->transform().position().y + model.colliderCenter.y - model.colliderSize.y / 2, 0.05f) << model.info.id;
        EXPECT_FALSE(car->body()->isKinematic()) << model.info.id;  // offline, we own it
        engine::GameObject::Destroy(&car->gameObject());
        Step();
    }
}

TEST_F(VehicleBase, SeatQueriesFollowTheAnchors) {
    CarController* car = Spawn("Sedan");
    Step();
    ASSERT_EQ(car->PassengerPlacePivots.size(), 3u);
    EXPECT_TRUE(car->AreFreeForMainDriverSitting());
    EXPECT_TRUE(car->FreeForPassengerSit());
    EXPECT_EQ(car->PassengersCount(), 0);
    EXPECT_FALSE(car->HasAnyCrew());
    EXPECT_EQ(car->GetSittingPlace(false), car->PlayerPlacePivot.get());
    EXPECT_EQ(car->GetSittingPlace(true), car->PassengerPlacePivots[0].get());

    std::vector<engine::GameObject*> riders;
    for (int i = 0; i < 3; ++i) {
        riders.push_back(app_.world().Create("rider"));
        car->GetSittingPlace(true)->occupant = riders.back();
    }
    EXPECT_EQ(car->PassengersCount(), 3);
    EXPECT_FALSE(car->FreeForPassengerSit());
    EXPECT_TRUE(car->HasAnyCrew());
    EXPECT_EQ(car->GetSittingPlace(true), car->PlayerPlacePivot.get());  // all full: the driver's

    engine::GameObject::Destroy(riders[1]);  // a rider that vanishes frees the seat
    Step();
    EXPECT_EQ(car->PassengersCount(), 2);
    EXPECT_EQ(car->GetSittingPlace(true), car->PassengerPlacePivots[1].get());

    car->selectedForEditing = true;  // picked up in the sandbox editor: nobody drives it
    EXPECT_FALSE(car->AreFreeForMainDriverSitting());
    car->GetSittingPlace(true)->occupant.reset();
    for (auto& seat : car->PassengerPlacePivots) seat->occupant.reset();
    EXPECT_TRUE(car->HasAnyCrew());

    CarController* bike = Spawn("Motorbike", {10, 0.3f, 0});
    Step();
    EXPECT_EQ(bike->vehicleType, VehicleType::Moto);
    EXPECT_EQ(bike->PassengerPlacePivots.size(), 1u);
}

TEST_F(VehicleBase, DamageBurnsOnceAtLowHealthAndTheWreckExplodesOnce) {
    CarController* car = Spawn("Sedan");  // 300 hp
    Step(5);
    int destroyed = 0;
    car->VehicleDestroyed.Subscribe([&](Vehicle*) { ++destroyed; });
    auto fires = [&] {
        int n = 0;
        for (auto* t : car->FumePivot->transform().children()) n += t->gameObject().name() == "VehicleFire";
        return n;
    };

    car->ApplyDamage(-50, 7);  // nothing negative gets through
    car->ApplyDamage(100, 7);
    EXPECT_EQ(car->_hp, 200);
    EXPECT_EQ(fires(), 0);
    car->ApplyDamage(110, 7);  // 90 left: under 30 %
    EXPECT_EQ(car->_hp, 90);
    EXPECT_EQ(fires(), 1);
    car->ApplyDamage(10, 7);
    EXPECT_EQ(fires(), 1);  // one fire, however often it is hit

    car->ApplyDamage(5000, 7);  // more than it has left
    EXPECT_EQ(car->_hp, 0);
    EXPECT_TRUE(car->crashed);
    EXPECT_EQ(destroyed, 1);
    car->UpdateHp(0);  // a second zero changes nothing: it dies once
    car->ApplyDamage(10, 7);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(car->_hp, 0);

    const float y0 = car->transform().position().y;
    Step(20);
    EXPECT_GT(car->transform().position().y, y0 + 1);  // the blast throws it up
    EXPECT_NE(app_.world().Find("VehicleExplosion"), nullptr);
    engine::Ref<engine::GameObject> wreck(&car->gameObject());
    Step(150);  // 2.5 s after the crash the owner removes it
    EXPECT_FALSE(wreck);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(VehicleBase, IdleCarHoldsItsHandBrakeAndCanBeLaunched) {
    CarController* car = Spawn("Sedan");
    Step(100);
    EXPECT_NEAR(car->vp->handBrake(), CarController::kIdleHandBrake, 1e-6f);
    EXPECT_EQ(car->vp->accel(), 0);
    car->accel = 1;  // no driver: the panel's input is not passed on
    Step(50);
    EXPECT_LT(car->vp->speed(), 0.1f);

    car->JumpOnPlatform(6, {0, 1, 0});
    Step(10);
    EXPECT_GT(car->transform().position().y, 1);
}

TEST_F(VehicleBase, BoosterAddsItsSpeedOverItsDurationWhereSimulated) {
    CarController* car = Spawn("Jeep");
    Step(100);  // parked
    ASSERT_TRUE(car->booster);
    // Up in the air with no gravity, so only the boost acts.
    car->body()->SetUseGravity(false);
    car->transform().SetPosition({0, 20, 0});
    car->body()->SetVelocity({0, 0, 0});
    Step();
    car->StartBoosting();  // nobody drives it: the call is refused
    EXPECT_FALSE(car->booster->boosting());
    car->StartBoostR();  // as the driver's call arrives
    EXPECT_TRUE(car->booster->boosting());
    Step(50);  // a second, half the boost: half its 30 m/s
    EXPECT_NEAR(car->body()->velocity().z, car->booster->maxSpeed / 2, 1.0f);
    Step(60);
    // The car's own limit still holds.
    EXPECT_NEAR(car->body()->velocity().z, car->carInfo.maxSpeed, 0.1f);
    EXPECT_FALSE(car->booster->boosting());  // the flames went out with it
}

}  // namespace
