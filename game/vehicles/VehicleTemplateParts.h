#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/MeshRenderer.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class GameObject;
}

namespace game {
class Vehicle;
struct VehicleModel;

// The pieces every vehicle template is made of.
engine::GameObject* Child(engine::GameObject& parent, const std::string& name, glm::vec3 localPos);
engine::MeshRenderer* Mesh(engine::GameObject& o, engine::MeshShape shape, glm::vec3 color, float alpha = 1);
// The tag of the trigger by which the characters find a vehicle of this type.
const char* SensorTag(VehicleType type);
// The catalogue's greybox pieces under a "Body" child.
void BuildLook(engine::GameObject& root, const VehicleModel& model);
// The driver and passenger seats, the fire's anchor and the sensor.
void AddSeatsAndSensor(engine::GameObject& root, Vehicle& vehicle, const VehicleModel& model);

// The types that neither roll on wheels nor use the kit.
void BuildHelicopter(engine::GameObject& root, const VehicleModel& model);
void BuildPlane(engine::GameObject& root, const VehicleModel& model);
void BuildHorse(engine::GameObject& root, const VehicleModel& model);

}  // namespace game
