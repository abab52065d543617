#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// Runs a callback each physics step (before the world steps).
class FixedScript : public engine::Component {
public:
    explicit FixedScript(std::function<void()> step) : step_(std::move(step)) {}
    void FixedUpdate() override { step_(); }

private:
    std::function<void()> step_;
};

// Writes "<object>: enter|exit <other object>" for every trigger callback it receives.
class TriggerLog : public engine::Component {
public:
    explicit TriggerLog(std::vector<std::string>& log) : log_(log) {}
    void OnTriggerEnter(engine::Collider& other) override { Note("enter", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, engine::Collider& other) {
        log_.push_back(gameObject().name() + ": " + what + " " + other.gameObject().name());
    }
    std::vector<std::string>& log_;
};

// One App with a physics world, stepped one 50 Hz physics step per frame.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;

    PhysicsTest() : scope_(app_), physics_(app_.AddSystem<engine::PhysicsWorld>(app_)) {}

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app_.Frame(kStep);
    }

    engine::GameObject* Object(const std::string& name, glm::vec3 position, int layer = 0) {
        engine::GameObject* o = app_.world().Create(name);
        o->transform().SetPosition(position);
        o->SetLayer(layer);
        return o;
    }

    // A static box (or a trigger box) of the given full size.
    engine::BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 size, int layer = 0,
                             bool trigger = false) {
        auto* box = Object(name, position, layer)->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }

    // The floor: its top at y = 0.
    engine::BoxCollider* Ground(int layer = 0) { return Box("ground", {0, -0.5f, 0}, {40, 1, 40}, layer); }

    engine::Rigidbody* Crate(const std::string& name, glm::vec3 position, int layer = 0) {
        engine::BoxCollider* box = Box(name, position, glm::vec3(1), layer);
        return box->gameObject().AddComponent<engine::Rigidbody>();
    }

    engine::App app_;
    engine::App::Scope scope_;
    engine::PhysicsWorld& physics_;
};
