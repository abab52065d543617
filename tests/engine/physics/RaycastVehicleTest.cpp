#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/RaycastVehicle.h"

using namespace engine;

namespace {

// A car and a motorbike of real size on a wide flat field.
class VehicleTest : public PhysicsTest {
protected:
    VehicleTest() { Box("field", {0, -0.5f, 0}, {3000, 1, 3000}); }

    // 4.2 m × 1.8 m, 1200 kg; rear-wheel drive, the hand brake on the rear wheels.
    // With `high`, the body's centre of mass sits in the middle of its box (a van on its roof
    // stays there; a car's low one rolls it back).
    RaycastVehicle* Car(glm::vec3 at, float maxSpeed = 20, bool high = false) {
        const float lift = high ? 0.75f : 0;
        GameObject* o = Object("car", at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({1.8f, 0.9f, 4.2f});
        box->SetCenter({0, 0.75f - lift, 0});
        o->AddComponent<Rigidbody>()->SetMass(1200);
        auto* car = o->AddComponent<RaycastVehicle>();
        std::vector<VehicleWheel> wheels;
        for (float z : {1.35f, -1.35f})
            for (float x : {-0.8f, 0.8f})
                wheels.push_back({.anchor = {x, 0.5f - lift, z}, .steered = z > 0, .driven = z < 0, .handBrake = z < 0});
        car->SetWheels(wheels);
        VehicleTuning tuning;
        tuning.maxSpeed = maxSpeed;
        car->SetTuning(tuning);
        return car;
    }

    // 2.1 m long, 220 kg, two wheels on the centre line, the balance on.
    RaycastVehicle* Bike(glm::vec3 at) {
        GameObject* o = Object("bike", at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({0.4f, 0.7f, 1.6f});
        box->SetCenter({0, 0.7f, 0});
        o->AddComponent<Rigidbody>()->SetMass(220);
        auto* bike = o->AddComponent<RaycastVehicle>();
        bike->SetPartEnabled(VehiclePart::Balance, true);
        bike->SetWheels({{.anchor = {0, 0.5f, 0.75f}, .steered = true, .driven = false},
                         {.anchor = {0, 0.5f, -0.75f}, .driven = true, .handBrake = true}});
        VehicleTuning tuning;
        tuning.engineForce = 2200;
        tuning.maxSpeed = 18;
        bike->SetTuning(tuning);
        return bike;
    }

    static float Heading(const RaycastVehicle& v) {
        const glm::vec3 f = v.transform().forward();
        return std::atan2(f.x, f.z) * 57.29578f;  // degrees, 0 along +z, 90 along +x
    }
};

TEST_F(VehicleTest, CarSettlesOnItsSuspensionWithEveryWheelOnTheGround) {
    RaycastVehicle* car = Car({0, 0.6f, 0});
    Step(150);
    EXPECT_EQ(car->WheelsOnGround(), 4);
    const float y = car->transform().position().y;
    EXPECT_GT(y, 0.02f);  // on its wheels, not its box: the box's bottom is 0.3 above the origin
    EXPECT_LT(y, 0.3f);
    EXPECT_LT(car->speed(), 0.05f);
    EXPECT_GT(car->transform().up().y, 0.999f);
}

TEST_F(VehicleTest, CarReachesItsMaxSpeedAndNotMore) {
    RaycastVehicle* car = Car({0, 0.3f, 0}, 20);
    Step(50);
    car->SetAccel(1);
    float fastest = 0;
    for (int i = 0; i < 1500; ++i) {  // 30 s
        Step();
        fastest = std::max(fastest, car->speed());
    }
    EXPECT_NEAR(car->speed(), 20, 0.6f);
    EXPECT_LE(fastest, 20.01f);
    EXPECT_NEAR(car->sqrSpeed(), car->speed() * car->speed(), 1e-2f);
    EXPECT_GT(car->forwardSpeed(), 19);
    EXPECT_NEAR(car->transform().position().x, 0, 1.0f);  // straight ahead
}

TEST_F(VehicleTest, BrakeStopsTheCarAndHandBrakeHoldsIt) {
    RaycastVehicle* car = Car({0, 0.3f, 0}, 20);
    Step(50);
    car->SetAccel(1);
    Step(300);
    ASSERT_GT(car->speed(), 15);
    const float from = car->transform().position().z;
    const float v0 = car->speed();
    car->SetAccel(0);
    car->SetBrake(1);
    int steps = 0;
    while (car->forwardSpeed() > 0.1f && steps < 500) {
        Step();
        ++steps;
    }
    // 9 m/s² of braking: v²/2a metres and v/a seconds, give or take the tyres.
    const float distance = car->transform().position().z - from;
    EXPECT_LT(steps * kStep, v0 / 9 * 1.5f);
    EXPECT_NEAR(distance, v0 * v0 / 18, v0 * v0 / 18 * 0.4f);

    car->SetBrake(0);
    car->SetHandBrake(1);
    Step(100);
    EXPECT_LT(car->speed(), 0.1f);
}

TEST_F(VehicleTest, HoldingTheBrakeAtAStandstillReversesUnlessTheTransmissionIsOff) {
    RaycastVehicle* car = Car({0, 0.3f, 0});
    Step(50);
    car->SetBrake(1);
    Step(250);
    EXPECT_LT(car->forwardSpeed(), -3);
    EXPECT_GE(car->forwardSpeed(), -6.1f);  // the reverse limit

    RaycastVehicle* held = Car({10, 0.3f, 0});
    held->SetPartEnabled(VehiclePart::Transmission, false);
    Step(50);
    held->SetBrake(1);
    Step(100);
    EXPECT_LT(held->speed(), 0.05f);
}

TEST_F(VehicleTest, SteeringTurnsTheCarTheWayItIsSteered) {
    struct Case {
        float steer;
        float sign;
    };
    for (Case c : {Case{1, 1}, Case{-1, -1}}) {
        RaycastVehicle* car = Car({c.steer * 50, 0.3f, 0}, 12);
        Step(50);
        car->SetAccel(0.6f);
        Step(100);
        car->SetSteer(c.steer);
        Step(25);
        EXPECT_NEAR(car->steerInput(), c.steer, 1e-4f);  // turned over a quarter of a second
        Step(75);
        const float heading = Heading(*car);
        EXPECT_GT(heading * c.sign, 30) << "steer " << c.steer;
        EXPECT_GT(car->transform().up().y, 0.95f);  // it turns, it doesn't roll over
        GameObject::Destroy(&car->gameObject());
        Step();
    }
}

TEST_F(VehicleTest, SwitchedOffPartsDoNothing) {
    RaycastVehicle* car = Car({0, 0.3f, 0});
    car->SetPartEnabled(VehiclePart::Motor, false);
    car->SetPartEnabled(VehiclePart::Steering, false);
    Step(50);
    car->SetAccel(1);
    car->SetSteer(1);
    Step(100);
    EXPECT_LT(car->speed(), 0.05f);
    EXPECT_EQ(car->steerInput(), 0);

    // Without suspension the body rests on its own box.
    car->SetPartEnabled(VehiclePart::Suspension, false);
    Step(100);
    EXPECT_EQ(car->WheelsOnGround(), 0);
    EXPECT_NEAR(car->transform().position().y, -0.3f, 0.02f);
}

TEST_F(VehicleTest, MotorbikeStaysUprightStandingRidingAndTurning) {
    RaycastVehicle* bike = Bike({0, 0.4f, 0});
    Step(150);
    EXPECT_GT(bike->transform().up().y, 0.99f);
    EXPECT_EQ(bike->WheelsOnGround(), 2);

    bike->SetAccel(1);
    Step(300);
    EXPECT_GT(bike->speed(), 12);
    EXPECT_GT(bike->transform().up().y, 0.98f);

    bike->SetAccel(0.5f);
    bike->SetSteer(1);
    float lowest = 1;
    for (int i = 0; i < 200; ++i) {
        Step();
        lowest = std::min(lowest, bike->transform().up().y);
    }
    EXPECT_GT(lowest, 0.8f);  // leans into the turn, never lies down
    EXPECT_GT(std::abs(Heading(*bike)), 45);

    bike->SetSteer(0);
    bike->SetAccel(0);
    bike->SetBrake(1);
    Step(300);
    EXPECT_GT(bike->transform().up().y, 0.99f);
}

TEST_F(VehicleTest, WithoutItsBalanceABikeFallsOver) {
    RaycastVehicle* bike = Bike({0, 0.4f, 0});
    bike->SetPartEnabled(VehiclePart::Balance, false);
    bike->transform().SetRotation(glm::angleAxis(0.05f, glm::vec3(0, 0, 1)));
    Step(200);
    EXPECT_LT(bike->transform().up().y, 0.9f);
}

TEST_F(VehicleTest, FlipControlPutsACarOnItsRoofBackOnItsWheels) {
    RaycastVehicle* car = Car({0, 2, 0}, 20, true);
    EXPECT_FALSE(car->partEnabled(VehiclePart::Balance));  // a car has no balance of its own
    car->transform().SetRotation(glm::angleAxis(3.14159f, glm::vec3(0, 0, 1)));
    Step(60);
    EXPECT_LT(car->transform().up().y, 0);
    Step(240);
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_EQ(car->WheelsOnGround(), 4);
}

TEST_F(VehicleTest, KinematicCopyFollowsItsPoseAndPushesCrates) {
    RaycastVehicle* copy = Car({0, 0.2f, 0});
    copy->body()->SetIsKinematic(true);
    copy->body()->SetUseGravity(false);
    Rigidbody* crate = Crate("crate", {0, 0.5f, 4});
    Step(10);
    const glm::quat turned = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    for (int i = 1; i <= 100; ++i) {
        copy->FollowPose({0, 0.2f, 0.05f * float(i)}, turned);
        Step();
    }
    EXPECT_NEAR(copy->transform().position().z, 5, 1e-4f);
    EXPECT_NEAR(copy->transform().position().y, 0.2f, 1e-4f);  // no gravity, no suspension
    EXPECT_GT(glm::dot(copy->transform().rotation(), turned), 0.9999f);
    EXPECT_GT(crate->transform().position().z, 6);  // shoved ahead of the car
    EXPECT_EQ(copy->WheelsOnGround(), 0);            // the kit is idle on a copy
}

TEST_F(VehicleTest, LosingItsBodyStopsTheKit) {
    RaycastVehicle* car = Car({0, 0.3f, 0});
    Step(20);
    car->SetAccel(1);
    app_.world().Destroy(car->body());
    Step(20);
    EXPECT_EQ(car->WheelsOnGround(), 0);
    EXPECT_EQ(car->speed(), 0);
}

}  // namespace
