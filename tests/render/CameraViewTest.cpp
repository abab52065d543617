/*
 * Checks the camera's view and projection by following world points to the screen, and the rule
 * that picks the main camera. Most checks go through Ndc(), which turns a world point into
 * normalised device coordinates with x to the right and y up. Each test gets a fresh App, so
 * cameras from one test never compete in another.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "render/CameraView.h"
#include "render/UnitMeshes.h"

using engine::App;
using engine::Camera;
using render::CameraView;

namespace {

// The divide by w gives the perspective. For a point behind the camera w is negative and the
// result would be mirrored, so the check for such a point reads the clip coordinates directly.
glm::vec3 Ndc(const CameraView& v, glm::vec3 world) {
    const glm::vec4 clip = v.viewProjection() * glm::vec4(world, 1);
    return glm::vec3(clip) / clip.w;
}

struct CameraViewTest : testing::Test {
    App app{{.name = "camera"}};
    Camera* AddCamera(const char* name, glm::vec3 at, glm::vec3 euler = {0, 0, 0}) {
        engine::GameObject* o = app.world().Create(name);
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraViewTest, TheGameAxesLandWhereThePlayerExpectsThem) {
    Camera* cam = AddCamera("cam", {0, 0, 0});
    struct Case {
        const char* what;
        glm::vec3 euler;  // of the camera
        glm::vec3 ahead, right, up;
    };
    // Angles are in degrees and the points are in world space, ten units ahead and then one to the
    // side or up. With yaw 90 the camera looks along +X and its right is -Z, which gives (10, 0,
    // -1).
    const Case cases[] = {
        {"looking along +Z", {0, 0, 0}, {0, 0, 10}, {1, 0, 10}, {0, 1, 10}},
        {"turned right (yaw 90)", {0, 90, 0}, {10, 0, 0}, {10, 0, -1}, {10, 1, 0}},
        {"tipped down (pitch 90)", {90, 0, 0}, {0, -10, 0}, {1, -10, 0}, {0, -10, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->transform().SetEulerAngles(c.euler);
        const CameraView v = CameraView::Of(*cam, 16.0f / 9.0f);
        const glm::vec3 centre = Ndc(v, c.ahead);
        EXPECT_NEAR(centre.x, 0, 1e-4);
        EXPECT_NEAR(centre.y, 0, 1e-4);
        EXPECT_GT(centre.z, -1);
        EXPECT_LT(centre.z, 1);
        // The margin of 0.01 keeps a rounding error around zero from passing as the correct side.
        EXPECT_GT(Ndc(v, c.right).x, 0.01f);
        EXPECT_NEAR(Ndc(v, c.right).y, 0, 1e-4);
        EXPECT_GT(Ndc(v, c.up).y, 0.01f);
    }
    // The last case left the camera tipped down; it must look along +Z again for -10 to be behind
    // it.
    cam->transform().SetEulerAngles({0, 0, 0});
    const glm::vec4 behind = CameraView::Of(*cam, 1).viewProjection() * glm::vec4(0, 0, -10, 1);
    EXPECT_LT(behind.w, 0) << "behind the camera is not drawn";
}

TEST_F(CameraViewTest, FrontFacesReachTheScreenClockwise) {
    // The box face looking at a camera on -Z, taken to the screen: the renderer culls the
    // counter-clockwise ones, so this must come out clockwise (negative area, y up).
    Camera* cam = AddCamera("cam", {0, 0, -5});
    const CameraView v = CameraView::Of(*cam, 1);
    const render::MeshData box = render::BuildUnitMesh(engine::MeshShape::Box);
    int facing = 0;
    for (size_t i = 0; i < box.indices.size(); i += 3) {
        if (box.vertices[box.indices[i]].normal != glm::vec3(0, 0, -1)) continue;
        const glm::vec3 a = Ndc(v, box.vertices[box.indices[i]].position);
        const glm::vec3 b = Ndc(v, box.vertices[box.indices[i + 1]].position);
        const glm::vec3 c = Ndc(v, box.vertices[box.indices[i + 2]].position);
        // Twice the signed area of the triangle. For (0,0), (0,1), (1,0), which runs clockwise
        // with y up, it is 0*0 - 1*1 = -1.
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_LT(area, 0);
        ++facing;
    }
    // One box face is two triangles. Without this count the test would pass even if no triangle
    // had matched the normal.
    EXPECT_EQ(facing, 2);
}

TEST_F(CameraViewTest, TheMainCameraIsTheDeepestOneThatIsOn) {
    EXPECT_EQ(Camera::MainOf(app), nullptr);
    EXPECT_EQ(CameraView::ForApp(app, 1).eye, CameraView::kDefaultEye) << "no camera: the default view";
    EXPECT_NEAR(Ndc(CameraView::ForApp(app, 1), {0, 0, 0}).x, 0, 1e-4) << "which looks at the origin";

    Camera* first = AddCamera("first", {1, 0, 0});
    Camera* second = AddCamera("second", {2, 0, 0});
    EXPECT_EQ(Camera::MainOf(app), first) << "equal depth: the first made";
    second->depth = 1;
    EXPECT_EQ(Camera::MainOf(app), second);
    second->isActive = false;
    EXPECT_EQ(Camera::MainOf(app), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::MainOf(app), nullptr);
    // Switched back on first, so that only the inactive object can keep this camera out. `first`
    // is still disabled.
    second->isActive = true;
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::MainOf(app), nullptr) << "an inactive object's camera is off";
    first->SetEnabled(true);
    EXPECT_EQ(CameraView::ForApp(app, 1).eye, glm::vec3(1, 0, 0));
}

TEST_F(CameraViewTest, ABrokenLensStillGivesAFiniteView) {
    Camera* cam = AddCamera("cam", {0, 0, 0});
    // Field of view, near plane, far plane and the aspect of 0 passed below are all unusable. The
    // point lies off the axis so that x and y depend on the lens too.
    cam->fieldOfView = 0;
    cam->nearClipPlane = -1;
    cam->farClipPlane = NAN;
    const glm::vec3 p = Ndc(CameraView::Of(*cam, 0), {0.5f, 0.5f, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

}  // namespace
