// Helicopters, planes and horses over a real room: whole clients and the room server on the
// loopback, a flat deck high above the map, the same on every client.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/WeaponTypes.h"
#include "engine/input/Input.h"
#include "game/input/GameInputController.h"
#include "game/input/HeliInputController.h"
#include "game/input/JoystickController.h"
#include "game/input/HorseInputController.h"
#include "game/input/PlaneInputController.h"
#include "game/match/GameController.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/HorseController.h"
#include "game/vehicles/SeatAnchor.h"
#include "game/vehicles/PlaneController.h"
#include "game/vehicles/VehicleGunMount.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/game/vehicles/RoomSeats.h"
#include "tests/support/CharacterScenario.h"

using namespace game;
using namespace scenario;

namespace {

constexpr glm::vec3 kDeck{0, 150, -250};  // leaves room to climb within the stream's ±327 m

class Flight : public ::testing::Test {
protected:
    static MatchHarness::Options Options(bool lossy) {
        MatchHarness::Options o;
        o.frameSeconds = 1.0 / 50;
        if (lossy) {
            o.network.delaySeconds = 0.04;
            o.network.jitterSeconds = 0.02;
            o.network.lossRate = 0.1;
        }
        return o;
    }
    explicit Flight(bool lossy = false) : h(Options(lossy)) {}

    // Everybody on the deck and the master's vehicle of `templateName` beside them.
    void Start(int clients, const std::string& templateName) {
        ASSERT_TRUE(Gather(h, clients, GameMode::TeamFight));
        StandOnDeck(h, clients, kDeck, -4.5f);
        h.Run(0.5);
        vehicleId = SpawnRoomVehicle(h, templateName, kDeck + glm::vec3(0, 0.1f, 0));
        ASSERT_NE(vehicleId, 0);
        ASSERT_TRUE(h.StepUntil([&] {
            for (int i = 0; i < clients; ++i)
                if (!Get<Vehicle>(i)) return false;
            return true;
        }));
        h.Run(2.0);
    }

    template <class T>
    T* Get(int i) {
        return VehicleSeenBy<T>(h, i, vehicleId);
    }
    CharacterSeat* Seat(int i, int owner) { return SeatSeenBy(h, i, owner); }
    bool Enter(int i, bool passenger) { return EnterVehicle(h, i, vehicleId, passenger); }

    glm::vec3 Pos(int i) { return Get<Vehicle>(i)->transform().position(); }

    MatchHarness h;
    int32_t vehicleId = 0;
};

TEST_F(Flight, AHelicopterHoldsItsHeightClimbsDescendsAndEveryClientSeesIt) {
    Start(3, "Helicopter");
    ASSERT_TRUE(Enter(1, false));
    ASSERT_TRUE(Enter(2, true));
    h.Run(1.5);
    HelicopterController* heli = Get<HelicopterController>(1);
    ASSERT_TRUE(heli->Flying());
    EXPECT_FALSE(Get<HelicopterController>(0)->Flying());
    EXPECT_TRUE(Get<HelicopterController>(0)->rb->isKinematic());  // copies follow the stream
    EXPECT_TRUE(Get<HelicopterController>(2)->rb->isKinematic());   // the passenger's too
    auto lift = [&](float up, float forward = 0) {
        h.As(1, [&] {
            HeliInputController* panel = HeliInputController::instance.get();
            panel->scripted = true;
            panel->scriptLift = up;
            panel->scriptForward = forward;
        });
    };
    const float ground = Pos(1).y;
    lift(1);
    h.Run(3.0);
    const float climbed = Pos(1).y - ground;
    EXPECT_GT(climbed, 11);  // about 6 m/s once spooled
    EXPECT_GT(heli->rb->velocity().y, 5.5f);
    lift(0);
    h.Run(1.5);  // the climb fades out
    const float held = Pos(1).y;
    h.Run(5.0);
    EXPECT_NEAR(Pos(1).y, held, 0.5f);  // hovers
    // Every client sees it there, within centimetres, the passenger riding along.
    h.Run(0.5);
    for (int i : {0, 2}) {
        EXPECT_LT(glm::length(Pos(i) - Pos(1)), 0.1f) << i;
        EXPECT_TRUE(Seat(i, 2)->sittingAsPassenger()) << i;
    }
    EXPECT_LT(glm::length(SeenBy(h, 1, 2)->transform().position() - heli->PassengerPlacePivots[0]->transform().position()),
              0.1f);
    // Forward stick tilts the nose down and drives it along its heading.
    lift(0, 1);
    h.Run(2.0);
    EXPECT_GT(heli->transform().forward().y, -0.6f);
    EXPECT_LT(heli->transform().forward().y, -0.3f);  // about 29 degrees
    EXPECT_GT(heli->rb->velocity().z, 3);
    lift(-1);
    const float before = Pos(1).y;
    h.Run(1.5);
    EXPECT_LT(Pos(1).y, before - 4);
    // Let go: it levels.
    lift(0);
    h.Run(2.0);
    EXPECT_GT(heli->transform().up().y, 0.99f);
}

TEST_F(Flight, APlaneTakesOffWithinItsRunwayLevelsOutAndCrashesPuttingItsCrewOnFoot) {
    Start(3, "Plane");
    ASSERT_TRUE(Enter(1, false));
    ASSERT_TRUE(Enter(2, true));
    h.Run(1.5);
    PlaneController* plane = Get<PlaneController>(1);
    ASSERT_TRUE(plane->Flying());
    auto fly = [&](float throttle, float pitch, float roll = 0) {
        h.As(1, [&] {
            PlaneInputController* panel = PlaneInputController::instance.get();
            panel->scripted = true;
            panel->scriptThrottle = throttle;
            panel->scriptPitch = pitch;
            panel->scriptRoll = roll;
        });
    };
    const glm::vec3 start = Pos(1);
    fly(1, 0);
    h.Run(1.5);  // rolling along the deck
    EXPECT_NEAR(plane->speed(), plane->m_MovementSpeed, 1.0f);
    EXPECT_NEAR(Pos(1).y, start.y, 0.3f);
    fly(1, 1);
    h.Run(0.5);
    fly(1, 0);
    h.Run(2.0);
    const glm::vec3 airborne = Pos(1);
    EXPECT_GT(airborne.y - start.y, 5);
    EXPECT_LT(glm::length(glm::vec2(airborne.x - start.x, airborne.z - start.z)), 150);  // within the deck
    // Released, it levels out and keeps its heading.
    h.Run(4.0);
    EXPECT_LT(std::abs(plane->transform().forward().y), 0.05f);
    EXPECT_GT(plane->transform().forward().z, 0.95f);
    // A roll left alone turns it by itself.
    fly(1, 0, 1);
    h.Run(0.4);
    fly(1, 0);
    const glm::vec3 headingBefore = plane->transform().forward();
    h.Run(0.5);
    EXPECT_GT(plane->transform().forward().x - headingBefore.x, 0.02f);  // toward the lowered right wing
    // Nose down into the deck: a crash, on every client, and both riders are on foot.
    fly(1, -1);
    ASSERT_TRUE(h.StepUntil([&] { return Get<PlaneController>(1) == nullptr || Get<PlaneController>(1)->crashed; }, 800));
    h.Run(0.5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Seat(i, 1)->isInCar()) << i;
        EXPECT_FALSE(Seat(i, 2)->isInCar()) << i;
    }
    h.Run(3.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Get<Vehicle>(i), nullptr) << i;  // the wreck is gone
}

TEST_F(Flight, AHorseRunsTurnsMirroredBackingUpAndWalksOnEveryClient) {
    Start(2, "BrownHorse");
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.0);
    HorseController* horse = Get<HorseController>(1);
    ASSERT_TRUE(horse->myDriver);
    auto ride = [&](float accel, float steer) {
        h.As(1, [&] {
            HorseInputController* panel = HorseInputController::instance.get();
            panel->scripted = true;
            panel->scriptAccel = accel;
            panel->scriptSteer = steer;
        });
    };
    const glm::vec3 a = Pos(1);
    ride(1, 0);
    h.Run(2.0);
    EXPECT_NEAR(glm::length(Pos(1) - a) / 2.0f, horse->maxSpeed, 1.0f);
    EXPECT_EQ(horse->moveK, 1);
    EXPECT_EQ(Get<HorseController>(0)->moveK, 1);  // the copy runs from its own movement
    EXPECT_NEAR(Pos(1).y, kDeck.y, 0.15f);       // on the ground
    auto yaw = [&] { return glm::degrees(std::atan2(horse->transform().forward().x, horse->transform().forward().z)); };
    float y0 = yaw();
    ride(1, 1);
    h.Run(0.5);
    EXPECT_GT(yaw() - y0, 30);  // right going forward
    y0 = yaw();
    ride(-1, 1);
    h.Run(0.5);
    EXPECT_LT(yaw() - y0, -30);  // ... left backing up
    ride(0, 0);
    h.Run(0.8);
    EXPECT_EQ(horse->moveK, 0);
    EXPECT_EQ(Get<HorseController>(0)->moveK, 0);
    EXPECT_LT(glm::length(Pos(0) - Pos(1)), 0.1f);
    // A rider who dismounts at a run leaves a horse that stands at once.
    ride(1, 0);
    h.Run(1.0);
    h.As(1, [&] { Seat(1, 1)->LeaveCar(); });
    h.Run(0.1);
    const glm::vec3 left = Pos(1);
    h.Run(0.5);
    EXPECT_LT(glm::length(Pos(1) - left), 0.05f);
    EXPECT_EQ(Get<HorseController>(1)->moveK, 0);
    EXPECT_EQ(Get<HorseController>(0)->moveK, 0);
}

// A horse shot dead puts its rider and its passenger on foot on every client at once, and
// its owner takes it out of the room a moment later.
TEST_F(Flight, AHorseShotDeadPutsItsRidersOnFoot) {
    Start(3, "WhiteHorse");
    ASSERT_TRUE(Enter(1, false));
    ASSERT_TRUE(Enter(2, true));
    h.Run(1.0);
    ASSERT_TRUE(Seat(0, 2)->isInCar());
    h.As(0, [&] { Get<HorseController>(0)->ApplyDamage(10000, Own(h, 0)->viewId()); });
    ASSERT_TRUE(h.StepUntil([&] { return Get<HorseController>(0) == nullptr || Get<HorseController>(0)->crashed; }));
    h.Run(0.3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Seat(i, 1)->isInCar()) << i;
        EXPECT_FALSE(Seat(i, 2)->isInCar()) << i;
    }
    h.Run(2.5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Get<Vehicle>(i), nullptr) << i;
}

// The engine buttons as a pilot presses them: holding the lower one spools up to full speed
// within about a second and releasing it leaves 80 %; the upper one released leaves 10 %, and
// only held does it throttle back, ten times slower than the engine spools up. A plane left
// by its pilot hangs where it was.
TEST_F(Flight, ThePlanesEngineButtonsSpoolItAndALeftPlaneHangsInTheAir) {
    Start(2, "Plane");
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.5);
    PlaneController* plane = Get<PlaneController>(1);
    ASSERT_TRUE(plane->Flying());
    auto press = [&](void (PlaneInputController::*button)()) {
        h.As(1, [&] {
            PlaneInputController* panel = PlaneInputController::instance.get();
            panel->keyboard = false;
            (panel->*button)();
        });
    };
    const float full = plane->m_MovementSpeed;
    press(&PlaneInputController::OnEngineDownBtnDown);
    h.Run(1.0);
    EXPECT_GT(plane->speed(), 0.95f * full);
    press(&PlaneInputController::OnEngineDownBtnUp);
    h.Run(1.5);
    EXPECT_NEAR(plane->speed(), 0.8f * full, 0.02f * full);
    EXPECT_FLOAT_EQ(plane->liftForce, 0.8f);
    press(&PlaneInputController::OnEngineUpBtnUp);
    EXPECT_FLOAT_EQ(plane->liftForce, 0.1f);
    press(&PlaneInputController::OnEngineUpBtnDown);
    const float before = plane->speed();
    h.Run(1.0);
    // Winding down: about 0.5 of the way per second, not 5.
    EXPECT_LT(plane->speed(), before * 0.7f);
    EXPECT_GT(plane->speed(), before * 0.45f);
    // Climb a little, let go of everything and get out: it stays up.
    press(&PlaneInputController::OnEngineDownBtnDown);
    h.As(1, [&] { PlaneInputController::instance.get()->SetDelta({0, -1}); });
    h.Run(1.0);
    h.As(1, [&] { PlaneInputController::instance.get()->SetDelta({0, 0}); });
    h.Run(0.5);
    const glm::vec3 aloft = Pos(1);
    ASSERT_GT(aloft.y - kDeck.y, 2);
    h.As(1, [&] { Seat(1, 1)->LeaveCar(); });
    h.Run(3.0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Get<PlaneController>(i)->myDriver) << i;
        EXPECT_LT(glm::length(Pos(i) - aloft), 1.0f) << i;  // it glides to a stop, no fall
        EXPECT_TRUE(Get<PlaneController>(i)->rb->isKinematic()) << i;
    }
}

// Full sideways stick: a turn in about 3.6 s at the catalogue's rate, banked 29 degrees; the
// passenger's stick and buttons move nothing.
TEST_F(Flight, AHelicopterTurnsBankedAndAPassengersControlsDoNotFlyIt) {
    Start(2, "Helicopter");
    ASSERT_TRUE(Enter(1, false));
    ASSERT_TRUE(Enter(0, true));
    h.Run(1.5);
    HelicopterController* heli = Get<HelicopterController>(1);
    ASSERT_TRUE(heli->Flying());
    h.As(1, [&] {
        HeliInputController* panel = HeliInputController::instance.get();
        panel->scripted = true;
        panel->scriptLift = 1;
    });
    h.Run(1.5);
    h.As(1, [&] {
        HeliInputController* panel = HeliInputController::instance.get();
        panel->scriptLift = 0;
        panel->scriptTurn = 1;
    });
    h.Run(1.5);
    // Banked toward the turn: the right side down.
    const float bank = glm::degrees(std::asin(std::clamp(-heli->transform().right().y, -1.0f, 1.0f)));
    EXPECT_NEAR(bank, HelicopterController::kBank, 1.5f);
    const float h0 = heli->heading;
    h.Run(1.0);
    float turned = heli->heading - h0;
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, heli->rotationSpeed, heli->rotationSpeed * 0.05f);
    // The passenger's panel: no flight buttons, and its inputs go nowhere.
    h.As(0, [&] {
        HeliInputController* panel = HeliInputController::instance.get();
        EXPECT_FALSE(panel->myHeli);
        panel->OnEngineDownBtnDown();
        panel->SetDelta({0, 1});
    });
    EXPECT_FLOAT_EQ(heli->liftForce, 0);
    EXPECT_FLOAT_EQ(Get<HelicopterController>(0)->delta.y, 0);
    EXPECT_TRUE(Get<HelicopterController>(0)->rb->isKinematic());
}

// A finger on the on-screen stick flies: pushed up it tilts the helicopter forward and pushes
// the plane's nose down, as the keys do; let go, the keys have it again.
TEST_F(Flight, TheOnScreenStickFliesTheHelicopter) {
    Start(2, "Helicopter");
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.5);
    HelicopterController* heli = Get<HelicopterController>(1);
    ASSERT_TRUE(heli->Flying());
    JoystickController* stick = nullptr;
    h.As(1, [&] {
        stick = GameInputController::instance.get()->myJoystick;
        ASSERT_NE(stick, nullptr);
        stick->touchInput = false;  // the mouse holds it
        stick->touchStartPos = {200, 500};
        stick->isActive = true;
        engine::Input::Of(h.client(1).app()).SetMousePosition({200, 420});  // straight up
    });
    h.Run(0.2);
    EXPECT_NEAR(heli->delta.y, 1, 1e-3);
    EXPECT_NEAR(heli->delta.x, 0, 1e-3);
    h.As(1, [&] { stick->OnTouchUp(); });
    h.Run(0.2);
    EXPECT_EQ(heli->delta, glm::vec2(0));
}

// The pilot's rocket pods: held, they fire at the launcher's own rate through the vehicle's
// weapon relay and every other client draws each rocket once; the passenger's trigger fires
// nothing.
TEST_F(Flight, TheHelicoptersPilotFiresItsRocketsAndEveryClientSeesThem) {
    Start(3, "Helicopter");
    ASSERT_TRUE(Enter(1, false));
    ASSERT_TRUE(Enter(2, true));
    h.Run(1.5);
    ASSERT_TRUE(Get<HelicopterController>(1)->Shootable());
    BaseWeaponScript* pods = Get<VehicleGunMount>(1)->gun();
    ASSERT_NE(pods, nullptr);
    EXPECT_EQ(pods->gunInfo.bulletType, BulletType::HeliBigMissile);
    int seen[3] = {0, 0, 0};
    for (int i : {0, 2})
        h.As(i, [&, i] {
            auto& relay = Get<Vehicle>(i)->gunController.shootFromRpc;
            relay = [original = relay, &seen, i](glm::vec3 p, glm::vec3 r, float t) {
                ++seen[i];
                original(p, r, t);
            };
        });
    auto trigger = [&](int i, bool down) {
        h.As(i, [&] {
            HeliInputController* panel = HeliInputController::instance.get();
            panel->keyboard = false;
            if (down) panel->ShootBtnDown(); else panel->ShootBtnUp();
        });
    };
    const int before = pods->ammo;
    trigger(1, true);
    h.Run(2.0);
    trigger(1, false);
    h.Run(0.5);
    const int fired = before - pods->ammo;
    EXPECT_GE(fired, 3);  // about 1.7 a second
    EXPECT_LE(fired, 5);
    EXPECT_EQ(seen[0], fired);
    EXPECT_EQ(seen[2], fired);
    // The passenger pulls its trigger: nothing goes out.
    trigger(2, true);
    h.Run(1.5);
    trigger(2, false);
    EXPECT_EQ(seen[0], fired);
    EXPECT_EQ(before - pods->ammo, fired);
}

// The script flies: lift climbs the helicopter, drive tilts it forward, and the report tells
// each client's view of its velocity and its height above the deck; lift and pitch refuse
// what they cannot do with a reason.
TEST_F(Flight, TheScriptFliesAndTheReportGivesVelocityAndHeight) {
    Start(2, "Helicopter");
    auto entry = [&](int i) {
        const nlohmann::json r = nlohmann::json::parse(h.client(i).Report());
        for (const auto& v : r["vehicles"])
            if (v["viewId"] == vehicleId) return std::make_pair(v, r["errors"]);
        return std::make_pair(nlohmann::json(), r["errors"]);
    };
    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(1).script().Load("0 lift 1\n", errors));
    h.Run(0.2);
    EXPECT_EQ(entry(1).second.size(), 1u) << entry(1).second;  // not flying yet
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(entry(i).first["alt"].get<double>(), 0, 0.05) << i;
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.0);
    ASSERT_TRUE(h.client(1).script().Load("0 lift 1\n0 drive 1 0\n0 lift 3\n0 pitch 0.5\n", errors));
    h.Run(2.5);
    const auto [flown, complaints] = entry(1);
    ASSERT_EQ(complaints.size(), 3u) << complaints;
    EXPECT_NE(complaints[1].get<std::string>().find("-1..1"), std::string::npos) << complaints;
    EXPECT_NE(complaints[2].get<std::string>().find("not flying a plane"), std::string::npos) << complaints;
    EXPECT_GT(flown["alt"].get<double>(), 6);
    EXPECT_GT(flown["vel"][1].get<double>(), 4);
    EXPECT_GT(flown["vel"][2].get<double>(), 3);  // forward, along its heading
    h.Run(0.5);
    const auto seen = entry(0).first;  // the other client's copy, a fifth of a second behind
    EXPECT_NEAR(seen["alt"].get<double>(), entry(1).first["alt"].get<double>(), 2.0);
    EXPECT_GT(seen["vel"][1].get<double>(), 4);
}

class FlightCopies : public Flight, public ::testing::WithParamInterface<const char*> {
protected:
    FlightCopies() : Flight(true) {}
};

TEST_P(FlightCopies, ACopyFollowsTheFlightWithinAFewCentimetresUnderDelayAndLoss) {
    const std::string kind = GetParam();
    Start(2, kind);
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.5);
    h.As(1, [&] {
        if (kind == "Helicopter") {
            HeliInputController* panel = HeliInputController::instance.get();
            panel->scripted = true;
            panel->scriptLift = 0.5f;
            panel->scriptForward = 1;
            panel->scriptTurn = 0.3f;
        } else if (kind == "Plane") {
            PlaneInputController* panel = PlaneInputController::instance.get();
            panel->scripted = true;
            panel->scriptThrottle = 1;
            panel->scriptPitch = 0.08f;  // a climbing turn
            panel->scriptRoll = 0.1f;
        } else {
            HorseInputController* panel = HorseInputController::instance.get();
            panel->scripted = true;
            panel->scriptAccel = 1;
            panel->scriptSteer = 0.2f;
        }
    });
    std::map<double, glm::vec3> owner;
    std::vector<float> errors;
    for (int frame = 0; frame < 400; ++frame) {
        h.Step();
        owner[GameController::serverTime.in(h.client(1).app())] = Pos(1);
        if (frame < 100) continue;
        const double shownAt = GameController::serverTime.in(h.client(0).app()) - 0.2;
        auto hi = owner.lower_bound(shownAt);
        if (hi == owner.begin() || hi == owner.end()) continue;
        auto lo = std::prev(hi);
        const float t = float((shownAt - lo->first) / (hi->first - lo->first));
        errors.push_back(glm::length(Pos(0) - glm::mix(lo->second, hi->second, t)));
    }
    ASSERT_GT(errors.size(), 100u);
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(errors[errors.size() / 2], 0.05f);
    EXPECT_LT(errors[errors.size() * 9 / 10], 0.15f);
    EXPECT_GT(glm::length(Pos(1) - kDeck), 20);  // it did go somewhere
}

INSTANTIATE_TEST_SUITE_P(Vehicles, FlightCopies, ::testing::Values("Helicopter", "Plane", "BrownHorse"));

}  // namespace
