#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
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
    const TPSCamSettings& s = tps->currentSettings;  // the normal framing of content/tuning/camera.json
    EXPECT_NEAR(CameraDistance(), s.normalDistanceFromPivotToCamera, 0.02f);
    EXPECT_NEAR(tps->pivot->position().x, s.pivotShoulderLength, 0.02f);  // shoulder to the right
    EXPECT_LT(eye->transform().position().z, 0.0f);        // behind the character
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.3f);
    // Nothing to hit: the aim point is 300 m along the aim ray.
    EXPECT_NEAR(glm::length(tps->bulletTargetPoint - eye->transform().position()), 300.0f, 0.5f);
}

TEST_F(CameraFixture, AWallBehindPullsTheCameraInAndItGoesBackOutSlower) {
    Run(0.5);
    Box({0, 1.5f, -0.7f}, {6, 4, 0.2f});  // just behind the character
    Run(0.5);
    const float in = CameraDistance();
    EXPECT_LT(in, 0.9f) << "in front of the wall, 0.7 m behind the pivot";
    EXPECT_LT(camera->nearClipPlane, 0.3f);
    EXPECT_GE(camera->nearClipPlane, 0.05f);
    // The wall goes: the camera moves back out over about 0.3 s.
    app.world().Destroy(app.world().Find("box"));
    Run(0.1);
    EXPECT_LT(CameraDistance(), 0.95f * tps->currentSettings.normalDistanceFromPivotToCamera);
    Run(2.0);
    EXPECT_NEAR(CameraDistance(), tps->currentSettings.normalDistanceFromPivotToCamera, 0.05f);
}

// Our own character stays clear of the aim point and takes a small part of the view: the
// capsule's outline keeps well away from the middle of the screen and spans less than a
// sixth of its width (a little more in the near framing), looking level, up and down.
TEST_F(CameraFixture, OurCharacterNeverCoversTheAimPoint) {
    for (CamMode mode : {CamMode::TPSnormal, CamMode::TPSnear}) {
        tps->SwitchMode(mode);
        for (float pitchDrag : {0.0f, 50.0f, -50.0f}) {  // level, and about 20° up and down
            tps->bigMouseDelta.y = pitchDrag;
            Run(0.6);
            const engine::Transform& t = eye->transform();
            const glm::vec3 at = t.position(), look = t.forward(), right = t.right();
            float nearest = 180, left = 180, rightmost = -180;
            // The capsule's outline as the camera sees it: 1.8 m tall, 0.35 m round, at the origin.
            for (float h = 0.1f; h <= 1.8f; h += 0.05f)
                for (float side : {-0.35f, 0.35f}) {
                    const glm::vec3 d = glm::normalize(glm::vec3(0, h, 0) + right * side - at);
                    nearest = std::min(nearest, glm::degrees(std::acos(std::clamp(glm::dot(d, look), -1.0f, 1.0f))));
                    const float across = glm::degrees(std::atan2(glm::dot(d, right), glm::dot(d, look)));
                    left = std::min(left, across);
                    rightmost = std::max(rightmost, across);
                }
            SCOPED_TRACE("mode " + std::to_string(int(mode)) + ", pitch drag " + std::to_string(pitchDrag));
            EXPECT_GT(nearest, 6) << "degrees from the aim point";
            EXPECT_LT(rightmost - left, mode == CamMode::TPSnormal ? 15 : 25) << "degrees of the view's width";
        }
    }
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

// Looking steeply up, the ground pulls the camera in to the shoulder, where it would look out
// from inside our own arms: our body is then drawn as its shadow only, and whole again once
// the camera is back out (looking level) or another camera takes over.
TEST_F(CameraFixture, PulledInToTheShoulderTheCameraSeesOnlyOurBodysShadow) {
    Box({0, -0.5f, 0}, {60, 1, 60});  // the ground
    engine::GameObject* arm = app.world().Create("arm", character);
    auto* mesh = arm->AddComponent<engine::MeshRenderer>();
    glm::vec2 drag{0, 0};
    *TPSCamera::lookDelta = [&] { return drag; };
    Run(0.5);
    EXPECT_FALSE(mesh->shadowsOnly) << "level: the camera is 3 m behind the shoulder";
    drag = {0, 40};  // up to the sky limit
    Run(2.0);
    drag = {0, 0};
    Run(0.5);
    ASSERT_GT(tps->pivot->forward().y, 0.9f);
    const glm::vec3 at = eye->transform().position();
    EXPECT_LT(glm::length(glm::vec2(at.x, at.z)), tps->currentSettings.bodyFadeDistance) << "under our shoulder";
    EXPECT_TRUE(mesh->shadowsOnly);
    drag = {0, -40};  // back down to level
    Run(0.6);
    drag = {0, 0};
    tps->bigMouseDelta.y = tps->prevBigMouseDelta.y = 0;
    Run(1.5);
    EXPECT_NEAR(CameraDistance(), tps->currentSettings.normalDistanceFromPivotToCamera, 0.1f);
    EXPECT_FALSE(mesh->shadowsOnly);
    // Faded again, then the camera is switched off: the body shows whole.
    drag = {0, 40};
    Run(2.0);
    ASSERT_TRUE(mesh->shadowsOnly);
    tps->Disable();
    EXPECT_FALSE(mesh->shadowsOnly);
}

}  // namespace
