// The templates of the vehicles that fly or walk: the helicopter, the plane and the horses.
// Each is the catalogue's greybox look on one networked object with its controller, the
// pose stream and the delayed interpolation its copies follow.
#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/DamageReceiver.h"
#include "game/character/SmoothMove.h"
#include "game/vehicles/HelicopterController.h"
#include "game/vehicles/HorseController.h"
#include "game/vehicles/HorseGait.h"
#include "game/vehicles/PlaneCarController.h"
#include "game/vehicles/PlaneController.h"
#include "game/vehicles/VehicleCatalogue.h"
#include "game/vehicles/VehicleGunMount.h"
#include "game/vehicles/VehicleLayers.h"
#include "game/vehicles/VehiclePoseStream.h"
#include "game/vehicles/VehicleSounds.h"
#include "game/vehicles/VehicleTemplateParts.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// Runs first in all three builders, so the tag, layer and network view are on the root before any
// controller is added.
void NetworkedRoot(engine::GameObject& root) {
    root.SetTag("Vehicle");
    root.SetLayer(VehicleLayers::kVehicle);
    root.AddComponent<net::NetworkView>();
}

// Gives the helicopter and the plane their physics body; the horse gets a CharacterController
// instead. It must run before the controller is added, because HelicopterController::Awake looks
// the Rigidbody up on the same object.
void Body(engine::GameObject& root, const VehicleModel& model) {
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(model.mass);
    rb->SetAngularDrag(0.5f);
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetSize(model.colliderSize);
    box->SetCenter(model.colliderCenter);
}

// The copies' interpolation (samples come about as far apart as the display delay) and the
// stream that feeds it.
void Streamed(engine::GameObject& root) {
    root.AddComponent<SmoothMove>()->maxExtrapolationSeconds = 0.3f;
    root.AddComponent<VehiclePoseStream>();
    root.AddComponent<VehicleAudio>();
}

// The spin vector does two jobs: its direction is the axis the blades are fanned around, and the
// whole vector goes to the spinner as its angles. It must not be zero, since normalising a zero
// vector gives no valid axis. With no blades the result is a bare hub that still has its spinner.
RotorSpinner* Rotor(engine::GameObject& root, glm::vec3 at, glm::vec3 spin, glm::vec3 bladeSize, int blades) {
    engine::GameObject* rotor = Child(root, "Rotor", at);
    auto* spinner = rotor->AddComponent<RotorSpinner>();
    spinner->angles = spin;
    for (int i = 0; i < blades; ++i) {
        engine::GameObject* blade = Child(*rotor, "Blade", {0, 0, 0});
        // Each box crosses the hub and reaches out on both sides, so half a turn is enough to
        // spread them: 2 blades lie at 0 and 90 degrees and look like a four-armed cross, 3 lie at
        // 0, 60 and 120.
        const float a = 180.0f / float(blades) * float(i);
        blade->transform().SetLocalRotation(glm::angleAxis(glm::radians(a), glm::normalize(spin)));
        blade->transform().SetLocalScale(bladeSize);
        Mesh(*blade, engine::MeshShape::Box, {0.13f, 0.13f, 0.14f});
    }
    return spinner;
}

}  // namespace

// Order matters here: the body precedes the controller that fetches it, BuildLook precedes the
// search for its "Body" child, and the seats come after the controller they are attached to.
void BuildHelicopter(engine::GameObject& root, const VehicleModel& model) {
    NetworkedRoot(root);
    Body(root, model);
    Streamed(root);
    auto* heli = root.AddComponent<HelicopterController>();
    heli->maxHP = model.maxHP;
    heli->horizSpeed = model.info.maxSpeed;
    heli->vertSpeed = model.climbSpeed;
    // A turn rate of zero or less means the model sets none, and the controller keeps its own
    // default of 100 degrees per second.
    if (model.turnRate > 0) heli->rotationSpeed = model.turnRate;
    heli->cameraSettings = {model.heliCamDistance, model.heliCamHeight};
    BuildLook(root, model);
    // Stays null when the look has no child of that name; Level tests for this before touching the
    // hull.
    heli->heliBody = root.transform().Find("Body") ? &root.transform().Find("Body")->gameObject() : nullptr;
    // The main rotor turns about the vertical axis with blades 1.6 body lengths across, so a body
    // 5 long gets blades of 8. The controller keeps this spinner and switches it with the driver's
    // coming and going.
    heli->rotor = Rotor(root, model.rotorAt, {0, 900, 0}, {model.colliderSize.z * 1.6f, 0.05f, 0.3f}, 2);
    // The tail rotor turns about the sideways axis, almost one body length behind the main one and
    // 0.9 below it.
    Rotor(root, model.rotorAt + glm::vec3(0.25f, -0.9f, -model.colliderSize.z * 0.95f), {900, 0, 0}, {0.05f, 1.1f, 0.14f}, 2)
        ->SetEnabled(true);
    // One point above the cabin serves as both the camera's pivot and what it looks at.
    engine::GameObject* look = Child(root, "CamLookPoint", {0, model.colliderCenter.y + 0.6f, 0});
    heli->camPivot = look;
    heli->camLookPoint = look;
    AddSeatsAndSensor(root, *heli, model);
    if (model.gun) {
        // Two rocket pods under the cabin, fired by the driver along the nose.
        auto* rockets = root.AddComponent<VehicleGunMount>();
        rockets->gunId = "HeliRockets";
        rockets->turretRing = false;
        // A quarter of the height below the centre is halfway to the belly: with the centre at 1.2
        // and a height of 2, the mount is at 0.7.
        rockets->mountPosition = {0, model.colliderCenter.y - model.colliderSize.y * 0.25f, model.colliderCenter.z + 0.4f};
    }
}

void BuildPlane(engine::GameObject& root, const VehicleModel& model) {
    NetworkedRoot(root);
    Body(root, model);
    Streamed(root);
    auto* plane = root.AddComponent<PlaneController>();
    plane->maxHP = model.maxHP;
    plane->m_MovementSpeed = model.info.maxSpeed;
    if (model.turnRate > 0) plane->m_RotationSpeed = model.turnRate;
    plane->cameraOffset = model.cameraOffset;
    BuildLook(root, model);
    // The propeller spins about the nose axis, so its blades lie across the direction of flight.
    plane->propeller = Rotor(root, model.rotorAt, {0, 0, 1080}, {2.2f, 0.16f, 0.05f}, 2);
    AddSeatsAndSensor(root, *plane, model);
}

void BuildHorse(engine::GameObject& root, const VehicleModel& model) {
    NetworkedRoot(root);
    // A walking capsule as long as the horse is high: it stands upright whatever the turn.
    auto* cc = root.AddComponent<engine::CharacterController>();
    // The lower limits keep the capsule usable for a model with tiny or zero sizes: the radius
    // never drops below 0.1 nor the height below 0.5. A width of 0.6 gives a radius of 0.3.
    cc->SetRadius(std::max(model.colliderSize.x, 0.2f) * 0.5f);
    cc->SetHeight(std::max(model.colliderSize.y, 0.5f));
    cc->SetCenter(model.colliderCenter);
    cc->stepOffset = 0.45f;
    // What the shots hit: the whole body, head to tail.
    engine::GameObject* hitBox = Child(root, "HitBox", model.colliderCenter);
    // Set here as well because NetworkedRoot ran before this child existed.
    hitBox->SetLayer(VehicleLayers::kVehicle);
    auto* box = hitBox->AddComponent<engine::BoxCollider>();
    box->SetSize(model.colliderSize);
    // As a trigger the box registers hits without pushing against the world; contact with the
    // ground is left to the capsule.
    box->SetIsTrigger(true);
    root.AddComponent<DamageReceiver>();
    Streamed(root);
    auto* horse = root.AddComponent<HorseController>();
    horse->maxHP = model.maxHP;
    horse->maxSpeed = model.info.maxSpeed;
    if (model.turnRate > 0) horse->maxRotationSpeed = model.turnRate;
    horse->camFollowSettings = model.camera;
    BuildLook(root, model);
    // Four legs under the body that the gait swings.
    auto* gait = root.AddComponent<HorseGait>();
    const glm::vec3 size = model.colliderSize;
    // The leg reaches from the root's origin to just above the body's centre. With the centre at
    // 1.0 the hip sits at 1.05 and the shin's middle 0.525 below it, which puts the foot at 0.
    const float legLength = std::max(0.4f, model.colliderCenter.y + 0.05f);
    int i = 0;
    // The legs are made in the order front left, front right, back left, back right, and
    // gait->legs keeps that order.
    for (float z : {size.z * 0.32f, -size.z * 0.32f})
        for (float x : {-size.x * 0.28f, size.x * 0.28f}) {
            engine::GameObject* hip = Child(root, "Leg" + std::to_string(i++), {x, legLength, z});
            // The shin hangs half its length below the hip, so turning the hip swings the foot
            // about the top of the leg. The scale is on the shin alone, leaving the hip a plain
            // pivot.
            engine::GameObject* leg = Child(*hip, "Shin", {0, -legLength * 0.5f, 0});
            leg->transform().SetLocalScale({0.16f, legLength, 0.18f});
            // The empty test guards front(), which is undefined on an empty list. Otherwise the
            // legs are a darker shade of the first part: 0.5 becomes 0.4.
            const glm::vec3 colour = model.parts.empty() ? glm::vec3(0.4f, 0.25f, 0.12f) : model.parts.front().color * 0.8f;
            Mesh(*leg, engine::MeshShape::Box, colour);
            gait->legs.push_back(hip);
        }
    AddSeatsAndSensor(root, *horse, model);
}

}  // namespace game
