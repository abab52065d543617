#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/MeshRenderer.h"
#include "game/vehicles/VehicleInfo.h"
#include "game/vehicles/VehicleType.h"

namespace game {

// One greybox piece of a vehicle's look.
struct VehiclePartModel {
    engine::MeshShape shape = engine::MeshShape::Box;
    glm::vec3 size{1};
    glm::vec3 center{0};
    glm::vec3 rotation{0};  // Euler degrees
    glm::vec3 color{0.7f};
};

// A vehicle of the catalogue (content/vehicles/vehicles.json): all a template needs.
struct VehicleModel {
    CarInfo info;
    VehicleType type = VehicleType::Car;
    bool rotor = false;  // the plane-shaped taxi
    float maxHP = 300;
    float mass = 1200;
    glm::vec3 colliderSize{1.8f, 1, 4.2f};
    glm::vec3 colliderCenter{0, 0.8f, 0};
    std::vector<VehiclePartModel> parts;
    float wheelRadius = 0.34f;
    bool frontDriven = false, backDriven = true;
    std::vector<glm::vec3> frontWheels, backWheels;
    glm::vec3 driverSeat{0};
    std::vector<glm::vec3> passengerSeats;
    glm::vec3 fume{0, 1, 1.5f};
    glm::vec3 rotorAt{0, 1, 3};
    CarCamParams camera;
    float boosterMaxSpeed = 0;  // 0: no booster
    float boosterDuration = 2;
    bool gun = false;
    // Helicopters, planes and horses (maxSpeed is the top speed of each).
    float climbSpeed = 5;     // m/s, the helicopter's climb and descent
    float turnRate = 0;       // degrees/s at full input; 0: the type's own
    glm::vec3 cameraOffset{0, 1, -6};  // the plane camera, in the plane's frame
    float heliCamDistance = 12, heliCamHeight = 4;
    bool Wheeled() const { return type == VehicleType::Car || type == VehicleType::Moto; }
};

// The catalogue, read once per process; a bad record is reported and skipped, the rest kept.
class VehicleCatalogue {
public:
    static const VehicleCatalogue& Get();
    // Parses a document; the records it could read go to `out`, each problem to `errors`.
    static void Parse(const std::string& text, VehicleCatalogue& out, std::vector<std::string>& errors);

    const std::vector<VehicleModel>& vehicles() const { return vehicles_; }
    const VehicleModel* Find(const std::string& id) const;

private:
    std::vector<VehicleModel> vehicles_;
};

}  // namespace game
