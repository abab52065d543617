/*
 * Builds the small world the navigation tests share and gives them helpers to add blocks and
 * agents, load a mesh and run frames. The constructor only places the geometry; a test calls
 * LoadMesh when agents should have a mesh, or BuildMesh to query one directly. Blocks added later
 * count only for geometry collected after that.
 */
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/MeshRenderer.h"

// A 40 × 40 m floor (top at y = 0) cut in two by a wall along z = 0 from x = −20 to x = 12,
// leaving a gap at the east end, and a closed 6 × 6 m pen round (−12, 0, 12).
class NavTest : public ::testing::Test {
protected:
    // Fifty frames make one second, so Step(100) is 2 s.
    static constexpr double kStep = 0.02;
    static constexpr float kWallEndX = 12;
    static inline const glm::vec3 kPenCentre{-12, 0, 12};

    NavTest() : scope_(app_), nav_(app_.AddSystem<engine::NavWorld>(app_)) {
        // Centred half a metre down, so the 1 m thick floor has its top at 0.
        Block({0, -0.5f, 0}, {40, 1, 40});
        Block({-4, 1.5f, 0}, {32, 3, 0.6f});  // x from −20 to 12
        // Each side is 6 m plus one wall thickness of 0.6 m, which closes the corners.
        Block(kPenCentre + glm::vec3(0, 1.5f, -3), {6.6f, 3, 0.6f});
        Block(kPenCentre + glm::vec3(0, 1.5f, 3), {6.6f, 3, 0.6f});
        Block(kPenCentre + glm::vec3(-3, 1.5f, 0), {0.6f, 3, 6.6f});
        Block(kPenCentre + glm::vec3(3, 1.5f, 0), {0.6f, 3, 6.6f});
    }

    void Block(glm::vec3 position, glm::vec3 size) {
        engine::GameObject* block = app_.world().Create("block");
        block->transform().SetPosition(position);
        block->transform().SetLocalScale(size);
        block->AddComponent<engine::MeshRenderer>();
        block->AddComponent<engine::StaticGeometry>();
    }

    std::shared_ptr<engine::NavMesh> BuildMesh() {
        // A failed build is recorded but still returned as null, so callers that use the mesh must
        // check it.
        engine::NavBuildResult built =
            engine::NavMesh::Build(engine::NavGeometry::FromStaticGeometry(app_.world()), {});
        EXPECT_TRUE(built.mesh) << built.error;
        return std::shared_ptr<engine::NavMesh>(std::move(built.mesh));
    }

    void LoadMesh() { nav_.SetMesh(BuildMesh()); }

    engine::NavMeshAgent* Agent(glm::vec3 at, float speed = 3.5f) {
        engine::GameObject* o = app_.world().Create("walker");
        o->transform().SetPosition(at);
        auto* agent = o->AddComponent<engine::NavMeshAgent>();
        agent->SetSpeed(speed);
        return agent;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app_.Frame(kStep);
    }

    // The order matters: the scope and the NavWorld are both made from app_, so it comes first and
    // is destroyed last.
    engine::App app_;
    engine::App::Scope scope_;
    engine::NavWorld& nav_;
};
