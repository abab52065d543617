#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class App;
}

namespace game {

// A marker in a map scene that puts one object of `templateName` there when the map loads
// (any placeable object: a vehicle, a prop, a mine, a pet):
// the master client spawns it as a room object (so it stays when players come and go, and
// late joiners get it), then the marker goes on every client.
class InvObjSpawner : public engine::Component {
public:
    static constexpr const char* kContainerPrefix = "InvObjSpawner_";  // + the template's name
    static constexpr float kLift = 0.35f;  // m above the marker, to settle onto its wheels

    std::string templateName;

    explicit InvObjSpawner(std::string name = {}) : templateName(std::move(name)) {}
    void Start() override;
};

// Whether the template is one of the vehicle catalogue's.
bool IsVehicleTemplate(const std::string& templateName);

// Puts a spawner on every point of the map's spawner containers. Vehicles are refused (with
// an error line) on a map wider than the car stream's ±327 m, other objects are placed on
// any map; returns the spawners placed.
int AddMapSpawners(engine::App& app);

}  // namespace game
