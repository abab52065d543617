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

void BuildLook(engine::GameObject& root, const VehicleSpec& spec) {
    engine::GameObject* bodyLook = Child(root, "Body", {0, 0, 0});
    for (const VehiclePartSpec& part : spec.parts) {
        engine::GameObject* piece = Child(*bodyLook, "Part", part.center);
        piece->transform().SetLocalRotation(glm::quat(glm::radians(part.rotation)));
        piece->transform().SetLocalScale(part.size);
        Mesh(*piece, part.shape, part.color);
    }
}

void AddSeatsAndSensor(engine::GameObject& root, Vehicle& vehicle, const VehicleSpec& spec) {
    vehicle.PlayerPlacePivot = Child(root, "PlayerPlacePivot", spec.driverSeat)->AddComponent<SeatAnchor>();
    int p = 0;
    for (glm::vec3 at : spec.passengerSeats)
        vehicle.PassengerPlacePivots.push_back(
            Child(root, "PassengerPlacePivot" + std::to_string(p++), at)->AddComponent<SeatAnchor>());
    vehicle.FumePivot = Child(root, "FumePivot", spec.fume);
    engine::GameObject* sensor = Child(root, "Sensor", spec.colliderCenter);
    sensor->SetTag(SensorTag(spec.type));
    auto* sensorBox = sensor->AddComponent<engine::BoxCollider>();
    sensorBox->SetSize(spec.colliderSize + glm::vec3(3.0f, 0.8f, 2.4f));  // an arm's length around it
    sensorBox->SetIsTrigger(true);
}

namespace {

// A display wheel: a tyre turned to roll about the car's x axis, and a hub that shows the spin.
engine::GameObject* DisplayWheel(engine::GameObject& car, const std::string& name, glm::vec3 at, float radius,
                                 float width) {
    engine::GameObject* wheel = Child(car, name, at);
    engine::GameObject* tyre = Child(*wheel, "Tyre", {0, 0, 0});
    tyre->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    tyre->transform().SetLocalScale({2 * radius, width, 2 * radius});
    Mesh(*tyre, engine::MeshShape::Cylinder, {0.08f, 0.08f, 0.09f});
    engine::GameObject* hub = Child(*wheel, "Hub", {0, 0, 0});
    hub->transform().SetLocalScale({width * 1.05f, radius * 1.1f, radius * 0.35f});
    Mesh(*hub, engine::MeshShape::Box, {0.62f, 0.62f, 0.66f});
    return wheel;
}

}  // namespace

void BuildVehicle(engine::GameObject& root, const VehicleSpec& spec) {
    root.SetTag("Vehicle");
    root.SetLayer(VehicleLayers::kVehicle);
    root.AddComponent<net::NetworkView>();
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(spec.mass);
    rb->SetAngularDrag(0.3f);
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetSize(spec.colliderSize);
    box->SetCenter(spec.colliderCenter);

    // The kit: one wheel per anchor, hanging so that at rest the tyre meets the ground under
    // the car's origin with a few centimetres of sag.
    auto* kit = root.AddComponent<engine::RaycastVehicle>();
    std::vector<engine::VehicleWheel> wheels;
    auto addWheel = [&](glm::vec3 anchor, bool front) {
        engine::VehicleWheel w;
        w.anchor = anchor;
        w.radius = spec.wheelRadius;
        w.width = spec.info.wheelWidth;
        w.suspensionRest = std::max(0.12f, anchor.y - spec.wheelRadius + 0.08f);
        w.steered = front;
        w.driven = front ? spec.frontDriven : spec.backDriven;
        w.handBrake = !front;
        wheels.push_back(w);
    };
    for (glm::vec3 a : spec.frontWheels) addWheel(a, true);
    for (glm::vec3 a : spec.backWheels) addWheel(a, false);
    kit->SetWheels(wheels);
    engine::VehicleTuning tuning;
    tuning.maxSpeed = spec.info.maxSpeed;
    // The standard engine pulls at 5 m/s² whatever the mass; power is a share of that.
    tuning.engineForce = 5.0f * spec.mass * spec.info.power;
    tuning.wheelRayMask = ~(engine::LayerBit(CharacterLayers::kPlayer) | engine::LayerBit(CharacterLayers::kBodyPart));
    if (spec.type == VehicleType::Moto) {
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
    if (spec.type == VehicleType::Moto) {
        car = root.AddComponent<MotoController>();
    } else if (spec.rotor) {
        car = planeCar = root.AddComponent<PlaneCarController>();
    } else {
        car = root.AddComponent<CarController>();
    }
    car->vehicleType = spec.type;
    car->maxHP = spec.maxHP;
    car->carInfo = spec.info;
    car->camFollowSettings = spec.camera;

    BuildLook(root, spec);
    engine::GameObject* shadow = Child(root, "ShadowPlane", {0, 0.03f, 0});
    shadow->transform().SetLocalScale({spec.colliderSize.x * 1.1f, 1, spec.colliderSize.z * 1.05f});
    auto* blob = Mesh(*shadow, engine::MeshShape::Plane, {0, 0, 0}, 0.45f);
    blob->castShadows = false;
    car->shadow = shadow;

    // Wheels: the anchors the kit hangs from, and the display wheels the clone assist turns.
    const float idleHeight = spec.wheelRadius - 0.03f;
    clone->wheelPivotHeight = idleHeight;
    int index = 0;
    for (const engine::VehicleWheel& w : wheels) {
        const bool front = w.steered;
        engine::GameObject* pivot = Child(root, front ? "FrontWheelPivot" : "BackWheelPivot", w.anchor);
        (front ? car->FrontWheelPivots : car->BackWheelPivots).push_back(pivot);
        engine::GameObject* display = DisplayWheel(root, "Wheel" + std::to_string(index++),
                                                   {w.anchor.x, idleHeight, w.anchor.z}, w.radius, w.width);
        (front ? clone->FrontWheelBodies : clone->BackWheelBodies).push_back(display);
        // A parked copy rests on these.
        auto* ball = display->AddComponent<engine::SphereCollider>();
        ball->SetRadius(w.radius);
        ball->SetEnabled(false);
        clone->wheelColliders.push_back(ball);
    }

    // Seats, effects, the sensor the characters find the car by.
    AddSeatsAndSensor(root, *car, spec);

    if (spec.gun) {
        // On the roof, above the cabin; the driver fires it.
        auto* mount = root.AddComponent<VehicleGunMount>();
        mount->mountPosition = {0, spec.colliderCenter.y + spec.colliderSize.y / 2 + 0.55f, 0};
    }
    if (spec.boosterMaxSpeed > 0) {
        engine::GameObject* boosterObject = Child(root, "Booster", {0, spec.colliderCenter.y, -spec.colliderSize.z / 2});
        auto* booster = boosterObject->AddComponent<VehBooster>();
        booster->maxSpeed = spec.boosterMaxSpeed;
        booster->duration = spec.boosterDuration;
        engine::GameObject* flames = Child(*boosterObject, "BoostFX", {0, 0, -0.35f});
        flames->transform().SetLocalScale({0.35f, 0.35f, 0.9f});
        Mesh(*flames, engine::MeshShape::Sphere, {0.3f, 0.65f, 1.0f}, 0.8f)->castShadows = false;
        flames->SetActive(false);
        booster->boostFXs = flames;
        car->booster = booster;
    }
    if (planeCar) {
        engine::GameObject* rotor = Child(root, "Rotor", spec.rotorAt);
        auto* spinner = rotor->AddComponent<RotorSpinner>();
        engine::GameObject* blade = Child(*rotor, "Blade", {0, 0, 0});
        blade->transform().SetLocalScale({2.4f, 0.18f, 0.06f});
        Mesh(*blade, engine::MeshShape::Box, {0.15f, 0.15f, 0.15f});
        planeCar->rotor = spinner;
    }
}

void RegisterVehicleTemplates(engine::App& app) {
    for (const VehicleSpec& spec : VehicleCatalogue::Get().vehicles())
        app.templates().Register(spec.info.id, [spec](engine::GameObject& root) {
            switch (spec.type) {
                case VehicleType::Heli: return BuildHelicopter(root, spec);
                case VehicleType::Plane: return BuildPlane(root, spec);
                case VehicleType::Horse: return BuildHorse(root, spec);
                case VehicleType::Car:
                case VehicleType::Moto: break;
            }
            BuildVehicle(root, spec);
        });
}

}  // namespace game
