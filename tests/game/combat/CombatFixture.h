#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/CharacterLayers.h"
#include "game/character/IDamageReceiver.h"
#include "game/character/IDestroyable.h"
#include "game/combat/Arsenal.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/WeaponsPoolManager.h"
#include "net/client/NetworkView.h"

using namespace game;

// Something that can be hit, writing down every hit that reaches it.
class HitLog : public engine::Component, public IDamageReceiver {
public:
    std::vector<std::pair<float, int32_t>> hits;  // amount, attacker
    void Damage(float val, int32_t fromWhom) override { hits.emplace_back(val, fromWhom); }
    void Heal(float) override {}
    float total() const {
        float t = 0;
        for (auto& h : hits) t += h.first;
        return t;
    }
};

// What a character's health sees: the damage after its receivers.
class HealthLog : public engine::Component, public IDestroyable {
public:
    std::vector<std::pair<float, int32_t>> hits;
    void ApplyDamage(float val, int32_t fromWhom) override { hits.emplace_back(val, fromWhom); }
    void ApplyHeal(float) override {}
};

// One App with physics, the weapons pool and its templates, stepped in 50 Hz frames.
class CombatTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;

    CombatTest() : scope_(app_), physics_(app_.AddSystem<engine::PhysicsWorld>(app_)) {
        RegisterCombatTemplates(app_, Arsenal::Get());
        pool_ = app_.world().Create("WeaponsPool")->AddComponent<WeaponsPoolManager>();
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app_.Frame(kFrame);
    }
    void Run(double seconds) { Step(int(seconds / kFrame + 0.5)); }

    engine::GameObject* Object(const std::string& name, glm::vec3 position, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = app_.world().Create(name, parent);
        o->transform().SetPosition(position);
        return o;
    }
    engine::BoxCollider* Wall(glm::vec3 center, glm::vec3 size) {
        auto* box = Object("wall", center)->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    // A target with one box volume and a receiver that logs.
    HitLog* Dummy(const std::string& name, glm::vec3 center, int32_t viewId = 0, glm::vec3 size = glm::vec3(0.6f, 1.8f, 0.6f)) {
        engine::GameObject* o = Object(name, center);
        if (viewId) o->AddComponent<net::NetworkView>(viewId);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o->AddComponent<HitLog>();
    }
    // A character-like target: a network view and health at the root, a body and a head
    // volume tagged "BodyPart" with their multipliers.
    struct Body {
        HealthLog* health;
        BodyPartDmgReceiver* body;
        BodyPartDmgReceiver* head;
    };
    Body Character(const std::string& name, glm::vec3 feet, int32_t viewId) {
        engine::GameObject* root = Object(name, feet);
        root->SetLayer(CharacterLayers::kPlayer);
        root->AddComponent<net::NetworkView>(viewId);
        Body b{root->AddComponent<HealthLog>(), nullptr, nullptr};
        root->AddComponent<DamageReceiver>();  // the root receiver, as on a character
        auto* capsule = root->AddComponent<engine::CharacterController>();  // wraps the hit volumes
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.35f);
        capsule->SetCenter({0, 0.9f, 0});
        engine::GameObject* body = Object("Body", feet + glm::vec3(0, 0.75f, 0), root);
        body->SetTag("BodyPart");
        body->SetLayer(CharacterLayers::kBodyPart);
        body->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.5f, 0.5f});
        b.body = body->AddComponent<BodyPartDmgReceiver>();
        engine::GameObject* head = Object("Head", feet + glm::vec3(0, 1.65f, 0), root);
        head->SetTag("BodyPart");
        head->SetLayer(CharacterLayers::kBodyPart);
        head->AddComponent<engine::SphereCollider>()->SetRadius(0.18f);
        b.head = head->AddComponent<BodyPartDmgReceiver>();
        b.head->damageMultiplier = 2;
        return b;
    }

    engine::App app_;
    engine::App::Scope scope_;
    engine::PhysicsWorld& physics_;
    WeaponsPoolManager* pool_ = nullptr;
};
