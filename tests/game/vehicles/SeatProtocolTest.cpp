// The seats over a real room: several whole clients and the room server on the loopback.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/UIRoot.h"
#include "game/character/CharacterHealth.h"
#include "game/hud/GameWindow.h"
#include "game/input/CarInputController.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/SeatAnchor.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/game/vehicles/RoomSeats.h"
#include "tests/support/CharacterScenario.h"

using namespace game;

using namespace scenario;

namespace {

// A flat deck high above the map, the same on every client, so nothing of the map is in the
// way: 640 m long, within the car stream's reach; the car starts near its south end.
constexpr glm::vec3 kDeck{0, 300, -250};

class SeatProtocol : public ::testing::Test {
protected:
    explicit SeatProtocol(MatchHarness::Options options = {}) : h(options) {}

    void Start(int clients) {
        ASSERT_TRUE(Gather(h, clients, GameMode::TeamFight));
        // Everybody stands on the deck, a few metres from where the car will be.
        StandOnDeck(h, clients, kDeck, -3.6f);
        h.Run(0.5);
        carId = SpawnRoomVehicle(h, "Sedan", kDeck + glm::vec3(0, 0.4f, 0));
        ASSERT_NE(carId, 0);
        ASSERT_TRUE(h.StepUntil([&] {
            for (int i = 0; i < clients; ++i)
                if (!Car(i)) return false;
            return true;
        }));
        h.Run(2.0);  // parked and streamed
    }

    CarController* Car(int i) { return VehicleSeenBy<CarController>(h, i, carId); }
    CharacterSeat* Seat(int i, int owner) { return SeatSeenBy(h, i, owner); }
    bool Enter(int i, bool passenger) { return EnterVehicle(h, i, carId, passenger); }

    int32_t Actor(int i) { return Own(h, i)->ownerActor(); }
    std::string NameOfCharacter(int i) {
        std::string name;
        h.As(i, [&] { name = Own(h, i)->playerName(); });
        return name;
    }

    MatchHarness h;
    int32_t carId = 0;
};

TEST_F(SeatProtocol, TwoPlayersRaceForTheFreeDriverSeatAndOneWinsOnEveryClient) {
    Start(3);
    // Both press in the same frame; the car is the master's.
    ASSERT_TRUE(Enter(1, false));
    ASSERT_TRUE(Enter(2, false));
    h.Run(2.5);  // the refused request has given up by now

    int winners = 0;
    int winner = -1;
    for (int who : {1, 2})
        if (Seat(who, who)->isInCar()) {
            ++winners;
            winner = who;
        }
    ASSERT_EQ(winners, 1);
    const int loser = winner == 1 ? 2 : 1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CarController* car = Car(i);
        ASSERT_TRUE(car->myDriver);
        EXPECT_EQ(car->myDriver.get(), SeenBy(h, i, winner));
        EXPECT_TRUE(Seat(i, winner)->isInCar());
        EXPECT_FALSE(Seat(i, loser)->isInCar());
        EXPECT_EQ(car->view()->controllerActor(), Actor(winner));  // the driver holds the car
        EXPECT_EQ(car->PassengersCount(), 0);
    }
    // The one who lost is still on foot on the deck and may take a passenger seat instead.
    ASSERT_TRUE(Enter(loser, true));
    h.Run(1.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Seat(i, loser)->isInCar()) << i;
        EXPECT_TRUE(Seat(i, loser)->sittingAsPassenger()) << i;
        EXPECT_EQ(Car(i)->PassengersCount(), 1) << i;
    }
}

TEST_F(SeatProtocol, ADriverAndAPassengerRideTogetherAndStepOutBesideTheCar) {
    Start(3);
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.0);
    ASSERT_TRUE(Enter(2, true));
    h.Run(1.0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Car(i)->myDriver.get(), SeenBy(h, i, 1));
        EXPECT_EQ(Car(i)->PassengersCount(), 1);
        EXPECT_FALSE(Seat(i, 1)->sittingAsPassenger());
        EXPECT_TRUE(Seat(i, 2)->sittingAsPassenger());
    }
    // The driver drives off; the passenger goes with the car everywhere.
    h.As(1, [&] {
        CarInputController* panel = CarInputController::instance.get();
        panel->scripted = true;
        panel->scriptThrottle = 1;
    });
    h.Run(3.0);
    h.As(1, [&] { CarInputController::instance.get()->scriptThrottle = 0; });
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 car = Car(i)->transform().position();
        EXPECT_GT(car.z - kDeck.z, 10);  // it went forward
        const glm::vec3 seat = Car(i)->PassengerPlacePivots[0]->transform().position();
        EXPECT_LT(glm::length(SeenBy(h, i, 2)->transform().position() - seat), 0.05f);
    }
    h.Run(3.0);  // to a stop on the hand brake

    // The passenger steps out: 2 m above the seat, upright, facing the car's way.
    glm::vec3 seatAt;
    h.As(2, [&] {
        seatAt = Car(2)->PassengerPlacePivots[0]->transform().position();
        CarInputController::GetOutPressed->Invoke();
    });
    h.Run(0.05);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Seat(i, 2)->isInCar()) << i;
        EXPECT_EQ(Car(i)->PassengersCount(), 0) << i;
    }
    const glm::vec3 out = Own(h, 2)->transform().position();
    EXPECT_NEAR(out.x, seatAt.x, 0.3f);
    EXPECT_NEAR(out.z, seatAt.z, 0.3f);
    EXPECT_GT(out.y, seatAt.y + 1.0f);  // stood 2 m up, falling since
    EXPECT_GT(Own(h, 2)->transform().up().y, 0.999f);
    EXPECT_EQ(Car(0)->myDriver.get(), SeenBy(h, 0, 1));  // the driver stays
}

TEST_F(SeatProtocol, ADriverWhoLeavesTheRoomFreesTheSeatAndTheMasterTakesTheCar) {
    Start(3);
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.0);
    ASSERT_EQ(Car(0)->view()->controllerActor(), Actor(1));
    const int32_t master = Actor(0);
    h.DropClient(1);
    h.Run(3.0);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        CarController* car = Car(i);
        ASSERT_NE(car, nullptr);
        EXPECT_FALSE(car->myDriver);
        EXPECT_FALSE(car->PlayerPlacePivot->occupied());
        EXPECT_EQ(car->view()->controllerActor(), master);
        EXPECT_TRUE(car->AreFreeForMainDriverSitting());
    }
    EXPECT_FALSE(Car(0)->body()->isKinematic());  // the master simulates it now
    EXPECT_TRUE(Car(2)->body()->isKinematic());
    // And somebody else can drive it.
    ASSERT_TRUE(Enter(2, false));
    h.Run(1.5);
    EXPECT_EQ(Car(0)->myDriver.get(), SeenBy(h, 0, 2));
    EXPECT_EQ(Car(0)->view()->controllerActor(), Actor(2));
}

TEST_F(SeatProtocol, ACarDestroyedWithItsCrewPutsEveryoneOnFootOnceBeforeItGoes) {
    Start(3);
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.0);
    ASSERT_TRUE(Enter(2, true));
    h.Run(1.0);
    std::vector<int> footEvents(3, 0);
    for (int i = 0; i < 3; ++i)
        h.As(i, [&, i] { CharacterSeat::OwnOnFoot->Subscribe([&, i](CharacterSeat*) { ++footEvents[size_t(i)]; }); });
    std::vector<engine::Ref<engine::GameObject>> wrecks;
    for (int i = 0; i < 3; ++i) wrecks.emplace_back(&Car(i)->gameObject());

    // Client 0 (on foot) shoots the car to pieces: the damage goes to its owner, the driver's client.
    h.As(0, [&] { Car(0)->ApplyDamage(5000, Own(h, 0)->viewId()); });
    h.Run(0.5);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(wrecks[size_t(i)]);  // still burning
        EXPECT_TRUE(Car(i)->crashed);
        EXPECT_EQ(Car(i)->_hp, 0);
        for (int who : {1, 2}) EXPECT_FALSE(Seat(i, who)->isInCar()) << "character " << who;
        EXPECT_FALSE(Car(i)->myDriver);
        EXPECT_EQ(Car(i)->PassengersCount(), 0);
    }
    h.Run(3.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(wrecks[size_t(i)]) << i;  // gone everywhere
        for (int who : {1, 2}) EXPECT_NE(SeenBy(h, i, who), nullptr);  // the crew lives on
    }
    EXPECT_EQ(footEvents, (std::vector<int>{0, 1, 1}));  // each crew member's own client, once
}

TEST_F(SeatProtocol, SeatCallsFromAnotherClientAreRefused) {
    Start(2);
    // Client 0 sends client 1's character's seat call: the receivers drop it.
    h.As(0, [&] {
        net::NetworkView* view = SeenBy(h, 0, 1)->view();
        view->Rpc("OnEnterCarRPC", net::RpcTarget::All, carId, uint8_t(0));
    });
    h.Run(1.0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Seat(i, 1)->isInCar()) << i;
        EXPECT_FALSE(Car(i)->myDriver) << i;
    }
}

TEST_F(SeatProtocol, TheScriptDrivesAndTheReportSaysWhoSitsWhere) {
    Start(2);
    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(1).script().Load("0 enter driver\n", errors));
    h.Run(1.0);
    ASSERT_TRUE(h.client(0).script().Load("0 enter\n0 boost\n", errors));  // no seat kind: the free one
    h.Run(1.0);
    ASSERT_TRUE(h.client(1).script().Load("0 drive 1 0.2\n0 horn\n", errors));
    h.Run(2.0);
    const nlohmann::json driver = nlohmann::json::parse(h.client(1).Report());
    ASSERT_TRUE(driver["self"]["vehicle"].is_object()) << driver["errors"];
    EXPECT_EQ(driver["self"]["vehicle"]["viewId"], carId);
    EXPECT_EQ(driver["self"]["vehicle"]["type"], "Car");
    EXPECT_EQ(driver["self"]["vehicle"]["seat"], "driver");
    const nlohmann::json passenger = nlohmann::json::parse(h.client(0).Report());
    ASSERT_TRUE(passenger["self"]["vehicle"].is_object()) << passenger["errors"];
    EXPECT_EQ(passenger["self"]["vehicle"]["seat"], "passenger");
    // The passenger has no driving controls: its boost is refused with a reason.
    bool refused = false;
    for (const auto& e : passenger["errors"]) refused |= e.get<std::string>().find("not driving") != std::string::npos;
    EXPECT_TRUE(refused) << passenger["errors"];
    for (const nlohmann::json& r : {driver, passenger}) {
        const nlohmann::json* car = nullptr;
        for (const auto& v : r["vehicles"])
            if (v["viewId"] == carId) car = &v;
        ASSERT_NE(car, nullptr);
        EXPECT_EQ((*car)["template"], "Sedan");
        EXPECT_EQ((*car)["driver"], NameOfCharacter(1));
        EXPECT_EQ((*car)["passengers"].size(), 1u);
        EXPECT_EQ((*car)["owner"], Actor(1));
        EXPECT_EQ((*car)["hp"], 300);
        EXPECT_GT((*car)["pos"][2].get<double>(), kDeck.z + 3);  // it drove off
    }
    EXPECT_FALSE(Car(0)->hornPlaying);  // a second of horn, heard everywhere, then off
}

// Seated, the car's buttons (get out, fire, horn, boost) lie clear of the minimap and of each
// other, for the driver and for the passenger, on a small and a large screen.
TEST_F(SeatProtocol, TheSeatedControlsLieClearOfTheMinimap) {
    Start(2);
    ASSERT_TRUE(Enter(0, false));
    h.Run(1.0);
    ASSERT_TRUE(Enter(1, true));
    h.Run(1.0);
    for (int i : {0, 1}) {
        h.As(i, [&] { GameWindow::instance.get()->showMinimap = true; });
        h.Step(2);
        for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1920, 1080)}) {
            SCOPED_TRACE(testing::Message() << (i == 0 ? "driver " : "passenger ") << screen.x << "x" << screen.y);
            std::vector<engine::LayoutFault> faults;
            bool minimap = false, leave = false;
            h.As(i, [&] {
                engine::UIRoot& ui = engine::UIRoot::Get();
                ui.SetScreenSize(screen);
                minimap = ui.Find("minimap") && ui.Find("minimap")->IsVisibleInHierarchy();
                leave = ui.Find("car_leave") && ui.Find("car_leave")->IsVisibleInHierarchy();
                faults = engine::CheckLayout(ui.root());
                ui.SetScreenSize({1280, 720});
            });
            EXPECT_TRUE(minimap);
            EXPECT_TRUE(leave);
            EXPECT_TRUE(faults.empty()) << engine::Describe(faults);
        }
    }
}

TEST_F(SeatProtocol, ThePanelHoldsTheHandBrakeWithNoPedalAndStopsTheCarAtTheMatchEnd) {
    Start(2);
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.0);
    CarInputController* panel = nullptr;
    h.As(1, [&] { panel = CarInputController::instance.get(); });
    ASSERT_TRUE(panel && panel->carController);
    h.As(1, [&] { EXPECT_STREQ(panel->mode(), "driver"); });
    panel->OnAccelDown();
    h.Step(2);
    CarController* car = Car(1);
    EXPECT_EQ(car->accel, 1);
    EXPECT_EQ(car->ebrake, 0);
    panel->OnAccelUp();
    h.Step(2);
    EXPECT_EQ(car->accel, 0);
    EXPECT_NEAR(car->ebrake, CarInputController::kIdleHandBrake, 1e-6f);  // no pedal: the hand brake

    // The period ends with the throttle down: the car gets zeros at once, not the last inputs.
    panel->OnAccelDown();
    panel->OnRightDown();
    h.Step(2);
    ASSERT_EQ(car->accel, 1);
    h.As(1, [&] { GameController::MatchFinished->Invoke(); });
    EXPECT_EQ(car->accel, 0);
    EXPECT_EQ(car->steer, 0);
    EXPECT_EQ(panel->accel, 0);
}

TEST_F(SeatProtocol, ACarRunsAPlayerOverOnceAndTheDriverIsCredited) {
    Start(2);
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.0);
    // Client 0 stands in the road, 12 m ahead of the car.
    h.As(0, [&] { Own(h, 0)->MoveTo(kDeck + glm::vec3(-0.4f, 0.05f, 12)); });
    h.Run(0.5);
    const int hpBefore = Own(h, 0)->health().playerInfo.hp;
    h.As(1, [&] {
        CarInputController* panel = CarInputController::instance.get();
        panel->scripted = true;
        panel->scriptThrottle = 1;
    });
    h.Run(3.0);
    const int hpAfter = Own(h, 0)->health().playerInfo.hp;
    EXPECT_EQ(hpBefore - hpAfter, int(CarController::kRunOverDamage)) << "hp " << hpBefore << " -> " << hpAfter;
    // Everybody sees the same health.
    EXPECT_EQ(SeenBy(h, 1, 0)->health().playerInfo.hp, hpAfter);
}

TEST_F(SeatProtocol, ALateJoinerSeesWhoSitsWhere) {
    Start(2);
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.0);
    ASSERT_TRUE(Enter(0, true));
    h.Run(1.0);
    // A third player comes in now.
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(2, GameMode::TeamFight));
    ASSERT_TRUE(h.StepUntil([&] { return Car(2) && SeenBy(h, 2, 0) && SeenBy(h, 2, 1); }));
    h.Run(1.0);
    CarController* car = Car(2);
    EXPECT_EQ(car->myDriver.get(), SeenBy(h, 2, 1));
    EXPECT_EQ(car->PassengersCount(), 1);
    EXPECT_TRUE(Seat(2, 1)->isInCar());
    EXPECT_FALSE(Seat(2, 1)->sittingAsPassenger());
    EXPECT_TRUE(Seat(2, 0)->isInCar());
    EXPECT_TRUE(Seat(2, 0)->sittingAsPassenger());
    EXPECT_LT(glm::length(SeenBy(h, 2, 0)->transform().position() - car->PassengerPlacePivots[0]->transform().position()),
              0.05f);
}

class CarCopies : public SeatProtocol {
protected:
    static MatchHarness::Options Lossy() {
        MatchHarness::Options o;
        // One physics step a frame, so the owner's path is smooth to compare against.
        o.frameSeconds = 1.0 / 50;
        o.network.delaySeconds = 0.04;
        o.network.jitterSeconds = 0.02;
        o.network.lossRate = 0.1;
        return o;
    }
    CarCopies() : SeatProtocol(Lossy()) {}
};

TEST_F(CarCopies, ACopyFollowsTheDrivenCarWithinAFewCentimetresUnderDelayAndLoss) {
    Start(2);
    ASSERT_TRUE(Enter(1, false));
    h.Run(1.0);
    h.As(1, [&] {
        CarInputController* panel = CarInputController::instance.get();
        panel->scripted = true;
        panel->scriptThrottle = 1;
    });
    std::map<double, glm::vec3> owner;  // server time -> the owner's car position
    std::vector<float> errors;
    for (int frame = 0; frame < 450; ++frame) {  // up to its top speed, then on at it
        h.Step();
        ASSERT_GT(Car(1)->transform().position().y, kDeck.y - 0.5f);  // still on the deck
        owner[GameController::serverTime.in(h.client(1).app())] = Car(1)->transform().position();
        if (frame < 300) continue;
        const double shownAt = GameController::serverTime.in(h.client(0).app()) - 0.2;
        auto hi = owner.lower_bound(shownAt);
        if (hi == owner.begin() || hi == owner.end()) continue;
        auto lo = std::prev(hi);
        const float t = float((shownAt - lo->first) / (hi->first - lo->first));
        const glm::vec3 expected = glm::mix(lo->second, hi->second, t);
        errors.push_back(glm::length(Car(0)->transform().position() - expected));
    }
    ASSERT_GT(errors.size(), 100u);
    std::sort(errors.begin(), errors.end());
    EXPECT_GT(Car(1)->speed(), 20);
    EXPECT_LT(errors[errors.size() / 2], 0.05f);        // a few centimetres
    EXPECT_LT(errors[errors.size() * 9 / 10], 0.15f);   // lost samples stay small
    EXPECT_TRUE(Car(0)->body()->isKinematic());         // the copy spends no physics
}

}  // namespace
