/*
 * Builds a small offline world in which vehicles can be spawned and stepped. The constructor makes
 * the ground and registers the templates, so a test can call Spawn at once and then Step to let
 * physics act. Step advances 20 ms per frame, so Step(50) is one second.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/VehicleCatalogue.h"
#include "game/vehicles/VehicleTemplates.h"

// One offline App (no room: this client owns everything) with physics, a wide flat field and
// the catalogue's templates.
class VehicleWorld : public ::testing::Test {
protected:
    using CarController = game::CarController;

    static constexpr double kFrame = 0.02;

    VehicleWorld() : scope_(app_) {
        app_.AddSystem<engine::PhysicsWorld>(app_);
        engine::GameObject* field = app_.world().Create("field");
        field->transform().SetPosition({0, -0.5f, 0});
        field->AddComponent<engine::BoxCollider>()->SetSize({2000, 1, 2000});
        game::RegisterVehicleTemplates(app_);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app_.Frame(kFrame);
    }

    CarController* Spawn(const std::string& id, glm::vec3 at = {0, 0.3f, 0}) {
        engine::GameObject* o = app_.templates().Instantiate(id, at);
        return o ? o->GetComponent<CarController>() : nullptr;
    }

    engine::App app_;
    // Takes app_, so it is declared after it: built later, destroyed first.
    engine::App::Scope scope_;
};
