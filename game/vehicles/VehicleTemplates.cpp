/*
 * Turns the catalogue's models into templates that assemble whole vehicles.
 * RegisterVehicleTemplates stores one builder per model; when it runs, helicopters, planes and
 * horses go to their own builders, cars and motorbikes to BuildVehicle. That one sets up the body
 * and the wheel kit first, then the controller, and then hangs the look, wheels, seats and the
 * optional gun, booster and rotor on it, filling in the controller's references as the pieces
 * appear. The wheel list made for the kit is walked again for the pivots and display wheels, so
 * both work from the same anchors and radii.
 */
#include "game/vehicles/VehicleTemplates.h"
#include "game/vehicles/VehicleTemplateParts.h"

#include <algorithm>
#include <string>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/CharacterLayers.h"
#include "game/character/SmoothMove.h"
#include "game/vehicles/CarCloneAssist.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/PlaneCarController.h"
#include "game/vehicles/SeatAnchor.h"
#include "game/vehicles/VehBooster.h"
#include "game/vehicles/VehicleCatalogue.h"
#include "game/vehicles/VehicleGunMount.h"
#include "game/vehicles/VehicleLayers.h"
#include "game/vehicles/VehicleSounds.h"
#include "net/client/NetworkView.h"

namespace game {

engine::GameObject* Child(engine::GameObject& parent, const std::string& name, glm::vec3 localPos) {
    engine::GameObject* o = parent.world().Create(name, &parent);
    o->transform().SetLocalPosition(localPos);
    return o;
}

engine::MeshRenderer* Mesh(engine::GameObject& o, engine::MeshShape shape, glm::vec3 color, float alpha) {
    auto* r = o.AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = glm::vec4(color, alpha);
    return r;
}

const char* SensorTag(VehicleType type) {
    switch (type) {
        case VehicleType::Moto: return "MotoSensTrigger";
        case VehicleType::Heli: return "HeliSensTrigger";
        case VehicleType::Plane: return "PlaneSensTrigger";
        case VehicleType::Horse: return "HorseSensTrigger";
        case VehicleType::Car: break;
    }
    return "CarSensTrigger";
}

void BuildLook(engine::GameObject& root, const VehicleModel& model) {
    // The holder sits unturned and unscaled at the root's origin, so the centres of the parts are
    // read in the vehicle's own coordinates.
    engine::GameObject* bodyLook = Child(root, "Body", {0, 0, 0});
    for (const VehiclePartModel& part : model.parts) {
        engine::GameObject* piece = Child(*bodyLook, "Part", part.center);
        // The catalogue gives the angles in degrees, while the quaternion is built from Euler
        // angles in radians.
        piece->transform().SetLocalRotation(glm::quat(glm::radians(part.rotation)));
        piece->transform().SetLocalScale(part.size);
        Mesh(*piece, part.shape, part.color);
    }
}

void AddSeatsAndSensor(engine::GameObject& root, Vehicle& vehicle, const VehicleModel& model) {
    vehicle.PlayerPlacePivot = Child(root, "PlayerPlacePivot", model.driverSeat)->AddComponent<SeatAnchor>();
    int p = 0;
    // Pivots are stored in the order of the catalogue's seats, and the number in a name is the
    // index in the list: the first is PassengerPlacePivot0.
    for (glm::vec3 at : model.passengerSeats)
        vehicle.PassengerPlacePivots.push_back(
            Child(root, "PassengerPlacePivot" + std::to_string(p++), at)->AddComponent<SeatAnchor>());
    vehicle.FumePivot = Child(root, "FumePivot", model.fume);
    engine::GameObject* sensor = Child(root, "Sensor", model.colliderCenter);
    sensor->SetTag(SensorTag(model.type));
    auto* sensorBox = sensor->AddComponent<engine::BoxCollider>();
    // The extra is added to the full size, so half of it falls on each side: 1.5 m to the left and
    // right, 0.4 m above and below, 1.2 m in front and behind.
    sensorBox->SetSize(model.colliderSize + glm::vec3(3.0f, 0.8f, 2.4f));  // an arm's length around it
    // As a trigger it reports who is inside without blocking them.
    sensorBox->SetIsTrigger(true);
}

namespace {

// A display wheel: a tyre turned to roll about the car's x axis, and a hub that shows the spin.
engine::GameObject* DisplayWheel(engine::GameObject& car, const std::string& name, glm::vec3 at, float radius,
                                 float width) {
    // The parent returned here stays unscaled; only the tyre and the hub are stretched. A collider
    // added to it later therefore keeps its radius in metres.
    engine::GameObject* wheel = Child(car, name, at);
    engine::GameObject* tyre = Child(*wheel, "Tyre", {0, 0, 0});
    // The quarter turn about z lays the cylinder's long axis (y) along the car's x. The scale
    // below is in the tyre's own axes, which is why the width stands in the y place.
    tyre->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    tyre->transform().SetLocalScale({2 * radius, width, 2 * radius});
    Mesh(*tyre, engine::MeshShape::Cylinder, {0.08f, 0.08f, 0.09f});
    engine::GameObject* hub = Child(*wheel, "Hub", {0, 0, 0});
    // Slightly wider than the tyre, so it shows on both faces, and much longer one way than the
    // other, since a round hub would look the same at every angle.
    hub->transform().SetLocalScale({width * 1.05f, radius * 1.1f, radius * 0.35f});
    Mesh(*hub, engine::MeshShape::Box, {0.62f, 0.62f, 0.66f});
    return wheel;
}

}  // namespace

void BuildVehicle(engine::GameObject& root, const VehicleModel& model) {
    root.SetTag("Vehicle");
    root.SetLayer(VehicleLayers::kVehicle);
    root.AddComponent<net::NetworkView>();
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(model.mass);
    rb->SetAngularDrag(0.3f);
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetSize(model.colliderSize);
    box->SetCenter(model.colliderCenter);

    // The kit: one wheel per anchor, hanging so that at rest the tyre meets the ground under
    // the car's origin with a few centimetres of sag.
    auto* kit = root.AddComponent<engine::RaycastVehicle>();
    std::vector<engine::VehicleWheel> wheels;
    auto addWheel = [&](glm::vec3 anchor, bool front) {
        engine::VehicleWheel w;
        w.anchor = anchor;
        w.radius = model.wheelRadius;
        w.width = model.info.wheelWidth;
        // With the anchor at 0.5 and a radius of 0.35 the rest length is 0.5 - 0.35 + 0.08 = 0.23,
        // which is 8 cm more than the gap the spring has to bridge. A low anchor still gets 0.12,
        // so the length cannot shrink to nothing or turn negative.
        w.suspensionRest = std::max(0.12f, anchor.y - model.wheelRadius + 0.08f);
        // Set for the front wheels alone; the loop that builds the display wheels reads this flag
        // again to tell front from back.
        w.steered = front;
        w.driven = front ? model.frontDriven : model.backDriven;
        w.handBrake = !front;
        wheels.push_back(w);
    };
    for (glm::vec3 a : model.frontWheels) addWheel(a, true);
    for (glm::vec3 a : model.backWheels) addWheel(a, false);
    kit->SetWheels(wheels);
    engine::VehicleTuning tuning;
    tuning.maxSpeed = model.info.maxSpeed;
    // The standard engine pulls at 5 m/s² whatever the mass; power is a share of that.
    tuning.engineForce = 5.0f * model.mass * model.info.power;
    // Wheel rays pass through players and their body parts, so a car does not ride up on a person
    // as if on ground. The other layers, vehicles among them, still count.
    tuning.wheelRayMask = ~(engine::LayerBit(CharacterLayers::kPlayer) | engine::LayerBit(CharacterLayers::kBodyPart));
    // A motorbike replaces just these two figures; its speed, force and ray mask are the ones set
    // above.
    if (model.type == VehicleType::Moto) {
        tuning.maxSteerAngle = 28;
        tuning.rollInfluence = 0.05f;
    }
    kit->SetTuning(tuning);

    // Samples come about as far apart as the copies' display delay: past the newest, a copy
    // goes on along its way for a while instead of stopping.
    root.AddComponent<SmoothMove>()->maxExtrapolationSeconds = 0.3f;
    auto* clone = root.AddComponent<CarCloneAssist>();
    root.AddComponent<VehicleAudio>();
    CarController* car = nullptr;
    PlaneCarController* planeCar = nullptr;
    // One controller is added in each case. The motorbike is tested first, so a rotor in the model
    // counts only for a car, and planeCar stays null for the rest.
    if (model.type == VehicleType::Moto) {
        car = root.AddComponent<MotoController>();
    } else if (model.rotor) {
        car = planeCar = root.AddComponent<PlaneCarController>();
    } else {
        car = root.AddComponent<CarController>();
    }
    car->vehicleType = model.type;
    car->maxHP = model.maxHP;
    car->carInfo = model.info;
    car->camFollowSettings = model.camera;

    BuildLook(root, model);
    // Lifted 3 cm off the origin so that it does not lie in the same plane as flat ground, and a
    // little larger than the body so that its edge shows.
    engine::GameObject* shadow = Child(root, "ShadowPlane", {0, 0.03f, 0});
    shadow->transform().SetLocalScale({model.colliderSize.x * 1.1f, 1, model.colliderSize.z * 1.05f});
    auto* blob = Mesh(*shadow, engine::MeshShape::Plane, {0, 0, 0}, 0.45f);
    blob->castShadows = false;
    car->shadow = shadow;

    // Wheels: the anchors the kit hangs from, and the display wheels the clone assist turns.
    const float idleHeight = model.wheelRadius - 0.03f;
    // The display wheels are placed at this same height, so the assist starts from where they
    // really stand: a radius of 0.35 gives 0.32.
    clone->wheelPivotHeight = idleHeight;
    int index = 0;
    for (const engine::VehicleWheel& w : wheels) {
        const bool front = w.steered;
        // The pivot marks the anchor the suspension hangs from, while the display wheel takes only
        // x and z from it and stands at the idle height.
        engine::GameObject* pivot = Child(root, front ? "FrontWheelPivot" : "BackWheelPivot", w.anchor);
        (front ? car->FrontWheelPivots : car->BackWheelPivots).push_back(pivot);
        engine::GameObject* display = DisplayWheel(root, "Wheel" + std::to_string(index++),
                                                   {w.anchor.x, idleHeight, w.anchor.z}, w.radius, w.width);
        (front ? clone->FrontWheelBodies : clone->BackWheelBodies).push_back(display);
        // A parked copy rests on these.
        auto* ball = display->AddComponent<engine::SphereCollider>();
        ball->SetRadius(w.radius);
        // Off from the start: the kit's rays carry a driven car, and these spheres reach 3 cm
        // below its origin, so they would touch the ground as well.
        ball->SetEnabled(false);
        clone->wheelColliders.push_back(ball);
    }

    // Seats, effects, the sensor the characters find the car by.
    AddSeatsAndSensor(root, *car, model);

    if (model.gun) {
        // On the roof, above the cabin; the driver fires it.
        auto* mount = root.AddComponent<VehicleGunMount>();
        // Centre plus half the height is the top of the body: a centre at 0.9 and a height of 1.2
        // put the gun at 0.9 + 0.6 + 0.55 = 2.05.
        mount->mountPosition = {0, model.colliderCenter.y + model.colliderSize.y / 2 + 0.55f, 0};
    }
    // A top speed of zero in the model means no booster, and car->booster is then not set here.
    if (model.boosterMaxSpeed > 0) {
        engine::GameObject* boosterObject = Child(root, "Booster", {0, model.colliderCenter.y, -model.colliderSize.z / 2});
        auto* booster = boosterObject->AddComponent<VehBooster>();
        booster->maxSpeed = model.boosterMaxSpeed;
        booster->duration = model.boosterDuration;
        engine::GameObject* flames = Child(*boosterObject, "BoostFX", {0, 0, -0.35f});
        flames->transform().SetLocalScale({0.35f, 0.35f, 0.9f});
        Mesh(*flames, engine::MeshShape::Sphere, {0.3f, 0.65f, 1.0f}, 0.8f)->castShadows = false;
        // The flames start hidden; the booster holds them through boostFXs.
        flames->SetActive(false);
        booster->boostFXs = flames;
        car->booster = booster;
    }
    if (planeCar) {
        engine::GameObject* rotor = Child(root, "Rotor", model.rotorAt);
        auto* spinner = rotor->AddComponent<RotorSpinner>();
        // The blade's stretch is kept on a child, so the object that carries the spinner has no
        // scale of its own.
        engine::GameObject* blade = Child(*rotor, "Blade", {0, 0, 0});
        blade->transform().SetLocalScale({2.4f, 0.18f, 0.06f});
        Mesh(*blade, engine::MeshShape::Box, {0.15f, 0.15f, 0.15f});
        planeCar->rotor = spinner;
    }
}

void RegisterVehicleTemplates(engine::App& app) {
    // The lambda holds its own copy of the model, so a template built later does not depend on the
    // loop's reference.
    for (const VehicleModel& model : VehicleCatalogue::Get().vehicles())
        app.templates().Register(model.info.id, [model](engine::GameObject& root) {
            switch (model.type) {
                case VehicleType::Heli: return BuildHelicopter(root, model);
                case VehicleType::Plane: return BuildPlane(root, model);
                case VehicleType::Horse: return BuildHorse(root, model);
                case VehicleType::Car:
                case VehicleType::Moto: break;
            }
            BuildVehicle(root, model);
        });
}

}  // namespace game
