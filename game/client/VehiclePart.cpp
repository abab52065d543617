// The vehicles' part of the client: the vehicle cameras and switcher on the main camera, the
// car, helicopter, plane and horse controls, the map's parked vehicles, the script's enter,
// leave, drive, lift, pitch, boost and horn commands, and the "vehicles" and "self.vehicle"
// report keys.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UIView.h"
#include "game/cameras/CarCamera.h"
#include "game/cameras/CarOrPlayerSwitcher.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterLayers.h"
#include "game/character/Characters.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/input/CarInputController.h"
#include "game/input/HeliInputController.h"
#include "game/input/HorseInputController.h"
#include "game/input/PlaneInputController.h"
#include "game/match/GameController.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/HorseController.h"
#include "game/vehicles/InvObjSpawner.h"
#include "game/vehicles/PlaneController.h"
#include "game/vehicles/VehiclePoseStream.h"
#include "game/vehicles/SeatAnchor.h"
#include "game/vehicles/Vehicle.h"
#include "game/vehicles/VehicleLayers.h"
#include "game/vehicles/VehicleSounds.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

using Command = HeadlessScript::Command;
constexpr float kReach = 6;  // m from a vehicle's centre that `enter` reaches

// Accepts the text only if all of it is a finite number. from_chars also reads "inf" and "nan",
// and a NaN would slip through the callers' std::abs(x) > 1 tests, since comparisons with NaN are
// false.
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Runs for each loaded scene that is not the main menu. The camera may already carry its
// components, so each is added only when absent. CarCamera starts disabled, while the switcher is
// left enabled. Without a "Main Camera" both are skipped and only the input objects and the map's
// spawners are added.
void AddToMatchScene(engine::App& app) {
    if (engine::GameObject* eye = app.world().Find("Main Camera")) {
        if (!eye->GetComponent<CarCamera>()) eye->AddComponent<CarCamera>()->SetEnabled(false);
        if (!eye->GetComponent<CarOrPlayerSwitcher>()) eye->AddComponent<CarOrPlayerSwitcher>();
    }
    engine::GameObject* panel = app.world().Create("CarInput");
    panel->AddComponent<engine::UIView>("CarHud");
    panel->AddComponent<CarInputController>();
    app.world().Create("HeliInput")->AddComponent<HeliInputController>();
    app.world().Create("PlaneInput")->AddComponent<PlaneInputController>();
    app.world().Create("HorseInput")->AddComponent<HorseInputController>();
    AddMapSpawners(app);
}


// Measures the straight 3D distance to each vehicle's origin and narrows bestDistance as it goes.
// With reach 6 and vehicles at 7, 4 and 5, the first is too far, the second is taken and the third
// loses to it. A vehicle exactly at reach counts, and of two equally near the later in the list
// wins. Null when none is within reach.
Vehicle* NearestVehicle(glm::vec3 from, float reach) {
    Vehicle* best = nullptr;
    float bestDistance = reach;
    for (Vehicle* v : Vehicle::All()) {
        const float d = glm::length(v->transform().position() - from);
        if (d <= bestDistance) {
            best = v;
            bestDistance = d;
        }
    }
    return best;
}

// The handlers share one convention: false means the command waits and is tried again, true with
// an error means it failed, and true without one means it is done. Returning false for something
// that can never come true would therefore hold the script up.
void RegisterCommands(GameClient& client) {
    HeadlessScript& script = client.script();
    // A shortcut for test runs (scripts only): our character stands beside the nearest vehicle.
    script.Register("approach", [](const Command& c, std::string& error) {
        CharacterMotor* self = OurCharacter();
        if (!self || !self->IsAlive()) return false;
        Vehicle* car = nullptr;
        if (c.args.empty()) {
            // The huge reach makes this the nearest vehicle anywhere on the map, unlike `enter`,
            // which stops at kReach.
            car = NearestVehicle(self->transform().position(), 1e6f);
        } else {
            // There is no break, so with several vehicles of the same template the last one in the
            // list is chosen, not the nearest.
            for (Vehicle* v : Vehicle::All())
                if (v->view() && v->view()->templateName() == c.args[0]) car = v;
        }
        if (!car) return false;  // the map's vehicles come a moment after the map
        if (CharacterSeat* seat = CharacterSeat::Of(*self); seat && seat->isInCar()) {
            error = "already in a vehicle";
            return true;
        }
        const engine::Transform& t = car->transform();
        // The offset follows the vehicle's own right axis, so the character lands on its left
        // whichever way it faces. For a vehicle at (10, 0, 5) whose right is +x, the target is
        // (8.1, 0.3, 5). That is within kReach, so `enter` can follow.
        self->MoveTo(t.position() - t.right() * 1.9f + glm::vec3(0, 0.3f, 0));
        return true;
    }, "approach [TEMPLATE]");
    script.Register("enter", [](const Command& c, std::string& error) {
        // -1 leaves the choice of seat open, 0 asks for the driver's and 1 for a passenger's.
        int kind = -1;
        if (c.args.size() > 1 || (c.args.size() == 1 && c.args[0] != "driver" && c.args[0] != "passenger")) {
            error = "enter takes driver or passenger (or nothing: whichever seat is free)";
            return true;
        }
        if (c.args.size() == 1) kind = c.args[0] == "passenger" ? 1 : 0;
        CharacterSeat* seat = CharacterSeat::Ours();
        if (!seat || !CarOrPlayerSwitcher::instance.get()) return false;  // no character yet
        if (seat->isInCar()) {
            error = "already in a vehicle";
            return true;
        }
        Vehicle* car = NearestVehicle(seat->transform().position(), kReach);
        if (!car) {
            error = "no vehicle within reach";
            return true;
        }
        // EnterCar takes no arguments, so the vehicle and seat have to be offered first.
        // offerShown tells whether the offer was made; without this test a full vehicle would go
        // on to EnterCar.
        seat->Offer(car, kind);
        if (!seat->offerShown) {
            error = "no free seat in that vehicle";
            return true;
        }
        CarOrPlayerSwitcher::instance.get()->EnterCar();
        return true;
    }, "enter [driver|passenger]");
    script.Register("leave", [](const Command&, std::string& error) {
        CharacterSeat* seat = CharacterSeat::Ours();
        if (!seat || !seat->isInCar()) {
            error = "not in a vehicle";
            return true;
        }
        // The handler does not touch the seat itself; it raises the event, and its subscribers do
        // the rest.
        CarInputController::GetOutPressed->Invoke();
        return true;
    }, "leave");
    script.Register("drive", [](const Command& c, std::string& error) {
        float throttle = 0, steer = 0;
        // The count is tested first, so the short-circuit keeps c.args[0] and c.args[1] from being
        // read when they are absent.
        if (c.args.size() != 2 || !ParseFloat(c.args[0], throttle) || !ParseFloat(c.args[1], steer) ||
            std::abs(throttle) > 1 || std::abs(steer) > 1) {
            error = "drive takes THROTTLE and STEER, each -1..1";
            return true;
        }
        CarInputController* panel = CarInputController::instance.get();
        if (!panel) return false;
        // The values are held until another `drive` replaces them. No command here clears
        // scripted, so `drive 0 0` holds neutral input and does not hand control back.
        panel->scripted = true;
        panel->scriptThrottle = throttle;
        panel->scriptSteer = steer;
        // The same held inputs for whatever else we may be driving.
        if (HeliInputController* heli = HeliInputController::instance.get()) {
            // Only the forward and turn inputs are written, so a lift set earlier by `lift` stays
            // in force. `pitch` is likewise kept for the plane below.
            heli->scripted = true;
            heli->scriptForward = throttle;
            heli->scriptTurn = steer;
        }
        // Only a missing car panel makes `drive` wait; a missing helicopter, plane or horse
        // controller is passed over.
        if (PlaneInputController* plane = PlaneInputController::instance.get()) {
            plane->scripted = true;
            plane->scriptThrottle = throttle;
            plane->scriptRoll = steer;
        }
        if (HorseInputController* horse = HorseInputController::instance.get()) {
            horse->scripted = true;
            horse->scriptAccel = throttle;
            horse->scriptSteer = steer;
        }
        return true;
    }, "drive THROTTLE STEER");
    script.Register("lift", [](const Command& c, std::string& error) {
        float up = 0;
        if (c.args.size() != 1 || !ParseFloat(c.args[0], up) || std::abs(up) > 1) {
            error = "lift takes UP, -1..1";
            return true;
        }
        HeliInputController* heli = HeliInputController::instance.get();
        if (!heli) return false;
        // Unlike `drive`, which sets its inputs whatever we are in, `lift` insists on a helicopter
        // being flown and otherwise fails at once.
        if (!heli->myHeli) {
            error = "not flying a helicopter";
            return true;
        }
        heli->scripted = true;
        heli->scriptLift = up;
        return true;
    }, "lift UP");
    script.Register("pitch", [](const Command& c, std::string& error) {
        float p = 0;
        if (c.args.size() != 1 || !ParseFloat(c.args[0], p) || std::abs(p) > 1) {
            error = "pitch takes P, -1..1 (above 0 raises the nose)";
            return true;
        }
        PlaneInputController* plane = PlaneInputController::instance.get();
        if (!plane) return false;
        if (!plane->myHeli) {
            error = "not flying a plane";
            return true;
        }
        plane->scripted = true;
        plane->scriptPitch = p;
        return true;
    }, "pitch P");
    script.Register("boost", [](const Command&, std::string& error) {
        CarInputController* panel = CarInputController::instance.get();
        if (!panel) return false;
        if (!panel->carController) {
            error = "not driving a car";
            return true;
        }
        // carController has to be tested before this, since booster is read through it.
        if (!panel->carController->booster) {
            error = "this vehicle has no booster";
            return true;
        }
        panel->BoostBtnDown();
        return true;
    }, "boost");
    script.Register("horn", [](const Command&, std::string& error) {
        CarInputController* panel = CarInputController::instance.get();
        if (!panel) return false;
        if (!panel->carController) {
            error = "not driving a car";
            return true;
        }
        panel->BibikBtnDown();
        // The release comes later through a timer, and the panel may be gone by then. The lambda
        // therefore holds a Ref, looks it up again and does nothing if it is empty. The command
        // itself ends right after the press, so the script goes on while the horn is still held.
        engine::Ref<CarInputController> ref(panel);
        panel->Invoke([ref] {
            if (CarInputController* p = ref.get()) p->BibikBtnUp();
        }, 1.0);
        return true;
    }, "horn");
}

// Rounds each component to two decimals: 1.23456 becomes 123.456, then 123, then 1.23. The work is
// done in double because a float 1.23 widened for JSON would print with a tail of stray digits.
nlohmann::ordered_json Vec(glm::vec3 v) {
    auto r = [](float f) { return std::round(double(f) * 100) / 100; };
    return nlohmann::ordered_json::array({r(v.x), r(v.y), r(v.z)});
}

// The pose stream's velocity comes first when the vehicle has one. Failing that, a car's is built
// from its heading and speed, which leaves out any sideways or falling motion. Other vehicles
// without a stream report zero.
glm::vec3 Velocity(Vehicle& v) {
    if (auto* pose = v.GetComponent<VehiclePoseStream>()) return pose->velocity;
    if (auto* car = dynamic_cast<CarController*>(&v)) return v.transform().forward() * car->speed();
    return glm::vec3(0);
}

// Metres from the vehicle's origin down to the ground (what is under it that is not itself
// or a character), rounded to centimetres; null over nothing.
nlohmann::ordered_json Altitude(Vehicle& v) {
    auto* physics = engine::PhysicsWorld::Get();
    if (!physics) return nullptr;
    // From a little above its origin: a body resting on the ground may sit a hair into it.
    constexpr float kAbove = 0.5f;
    const glm::vec3 from = v.transform().position() + glm::vec3(0, kAbove, 0);
    // The mask drops the vehicle layer as a whole, not just this vehicle, so a helicopter hovering
    // over a parked car measures down to the ground below the car.
    const uint32_t mask = ~(engine::LayerBit(CharacterLayers::kPlayer) | engine::LayerBit(CharacterLayers::kBodyPart) |
                            engine::LayerBit(VehicleLayers::kVehicle));
    // The ray starts 0.5 above the origin, so its 2000 length reaches 1999.5 below it; ground
    // further down reads as null.
    auto hit = physics->Raycast(from, {0, -1, 0}, 2000, mask);
    if (!hit) return nullptr;
    // Takes the raised start off again. A hit at 12.846 gives 12.346 and reports 12.35; a hit at
    // 0.48 would give -0.02 and is clamped to 0.
    return std::round(double(std::max(hit->distance - kAbove, 0.0f)) * 100) / 100;
}

void AddReport(GameClient& client) {
    client.AddReportSection([](nlohmann::ordered_json& r) {
        // "self" is extended and never created here, so the section that writes it has to run
        // before this one. On foot the vehicle is an explicit null.
        if (r.contains("self")) {
            CharacterSeat* seat = CharacterSeat::Ours();
            Vehicle* car = seat ? seat->vehicle() : nullptr;
            if (car)
                r["self"]["vehicle"] = {{"viewId", car->viewId()},
                                        {"type", VehicleTypeName(car->vehicleType)},
                                        {"seat", seat->sittingAsPassenger() ? "passenger" : "driver"}};
            else
                r["self"]["vehicle"] = nullptr;
        }
        // Without a GameController the "vehicles" key is left out altogether, whereas a match with
        // no vehicles reports an empty array.
        if (!GameController::instance.get()) return;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (Vehicle* v : Vehicle::All()) {
            nlohmann::ordered_json e;
            e["viewId"] = v->viewId();
            e["type"] = VehicleTypeName(v->vehicleType);
            if (v->view()) e["template"] = v->view()->templateName();
            e["pos"] = Vec(v->transform().position());
            // The cast drops the fraction, so 99.7 shows as 99 and a vehicle with 0.4 left already
            // shows 0.
            e["hp"] = int(v->_hp);
            e["vel"] = Vec(Velocity(*v));
            e["alt"] = Altitude(*v);
            CharacterMotor* driver = v->myDriver.get();
            // Both branches are wrapped in the JSON type because a name and nullptr have no common
            // type for the conditional.
            e["driver"] = driver ? nlohmann::ordered_json(driver->playerName()) : nlohmann::ordered_json(nullptr);
            nlohmann::ordered_json passengers = nlohmann::ordered_json::array();
            // Empty seats leave no gap in the list, so a name's position does not tell which seat
            // it is. An occupant without a CharacterMotor is left out too.
            for (const engine::Ref<SeatAnchor>& s : v->PassengerPlacePivots)
                if (s && s->occupied())
                    if (auto* m = s->occupant->GetComponent<CharacterMotor>()) passengers.push_back(m->playerName());
            e["passengers"] = passengers;
            e["owner"] = v->view() ? v->view()->controllerActor() : 0;
            list.push_back(std::move(e));
        }
        r["vehicles"] = std::move(list);
    });
}

}  // namespace

void InstallVehiclePart(GameClient& client) {
    engine::App* app = &client.app();
    InstallVehicleSounds(*app);
    // Subscribing happens at install, so this has to run before the first match scene loads. The
    // lambda copies the app pointer, which stays valid after this function returns as long as the
    // App itself lives.
    client.app().scenes().SceneLoaded.Subscribe([app](const std::string& scene) {
        if (scene != "MainMenu") AddToMatchScene(*app);
    });
    RegisterCommands(client);
    AddReport(client);
}

}  // namespace game
