#pragma once

namespace engine {
class App;
class GameObject;
}  // namespace engine

namespace game {
struct VehicleModel;

// Builds one vehicle of the catalogue on a fresh object: its network view, body, kit,
// controller, seats, wheels, sensor and greybox look.
void BuildVehicle(engine::GameObject& root, const VehicleModel& model);
// Registers one template per vehicle of the catalogue, named by its id.
void RegisterVehicleTemplates(engine::App& app);

}  // namespace game
