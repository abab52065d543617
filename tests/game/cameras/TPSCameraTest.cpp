#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "game/cameras/TPSCamera.h"

using namespace game;

namespace {

// A character standing at the origin facing +Z, the camera rig behind its right shoulder.
struct CameraFixture : testing::Test {
    engine::App app;
    engine::App::Scope scope{app};
    engine::PhysicsWorld& physics = app.AddSystem<engine::PhysicsWorld>(app);
    engine::GameObject* character = app.world().Create("character");
    engine::GameObject* eye = app.world().Create("Main Camera");
    engine::Camera* camera = eye->AddComponent<engine::Camera>();
    TPSCamera* tps = eye->AddComponent<TPSCamera>();

    void SetUp() override { tps->SetTarget(&character->transform()); }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) app.Frame(1.0 / 60);
    }
    void Box(glm::vec3 position, glm::vec3 size) {
        engine::GameObject* o = app.world().Create("box");
        o->transform().SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
    }
    float CameraDistance() { return glm::length(eye->transform().position() - tps->pivot->position()); }
};

TEST_F(CameraFixture, SitsBehindTheShoulderWithNothingAround) {
    Run(0.5);
    EXPECT_NEAR(CameraDistance(), 1.0f, 0.02f);
    EXPECT_NEAR(tps->pivot->position().x, 0.9f, 0.02f);  // shoulder to the right
    EXPECT_LT(eye->transform().position().z, 0.0f);        // behind the character
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.3f);
    // Nothing to hit: the aim point is 300 m along the aim ray.
    EXPECT_NEAR(glm::length(tps->bulletTargetPoint - eye->transform().position()), 300.0f, 0.5f);
}

TEST_F(CameraFixture, AWallBehindPullsTheCameraInAndItGoesBackOutSlower) {
    Run(0.5);
    Box({0, 1.5f, -0.7f}, {6, 4, 0.2f});  // just behind the character
    Run(0.15);
    const float in = CameraDistance();
    EXPECT_LT(in, 0.75f);
    EXPECT_LT(camera->nearClipPlane, 0.3f);
    EXPECT_GE(camera->nearClipPlane, 0.05f);
    // The wall goes: the camera moves back out over about 0.3 s.
    app.world().Destroy(app.world().Find("box"));
    Run(0.1);
    EXPECT_LT(CameraDistance(), 0.95f);
    Run(1.0);
    EXPECT_NEAR(CameraDistance(), 1.0f, 0.05f);
}

TEST_F(CameraFixture, AWallAtTheRightShoulderPullsThePivotIn) {
    Box({1.2f, 1.5f, 0}, {0.2f, 4, 6});
    Run(0.3);
    // The ray starts 0.41 m right of the centre and hits the wall face at x = 1.1.
    EXPECT_NEAR(tps->pivot->position().x, 1.1f * 0.8f, 0.05f);
}

TEST_F(CameraFixture, TheAimPointLandsOnABoxAhead) {
    Box({0.9f, 1.6f, 20}, {8, 8, 1});
    Run(0.3);
    EXPECT_NEAR(tps->bulletTargetPoint.z, 19.5f, 0.1f);
}

TEST_F(CameraFixture, ScopeAndEnableSetTheFieldOfView) {
    tps->EnterSniperMode();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 18);
    tps->ToggleSniperMode();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    tps->EnterSniperMode();
    tps->Enable();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
}

TEST_F(CameraFixture, DraggingPastTheSkyLimitComesBackAtOnce) {
    glm::vec2 drag{0, 0};
    *TPSCamera::lookDelta = [&] { return drag; };
    drag = {0, 40};  // drags are y up, as the game input gives them: dragging up looks up
    Run(2.0);
    const float pitchAtLimit = tps->pivot->forward().y;
    EXPECT_GT(pitchAtLimit, 0.9f);
    drag = {0, -60};  // now down: the view answers in the next frames
    Run(0.1);
    EXPECT_LT(tps->pivot->forward().y, pitchAtLimit - 0.01f);
}

}  // namespace
