/*
 * Checks drawn pictures and the quality settings that decide what is drawn. The lock picture and
 * the quality levels are tested as plain values; the rest needs a GL window, opened by a fixture
 * whose helpers add meshes and take a shot at a chosen quality. Those tests draw without running
 * an app frame, then judge the result by pixels, by draw counts or by the mean difference of two
 * pictures. Whatever holds GL resources is set up after the window opens, since it needs that
 * window's context.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/util/ContentPath.h"
#include "game/match/MapLayout.h"
#include "render/CameraTextures.h"
#include "render/DesktopFrontend.h"
#include "render/MapPictures.h"
#include "render/Picture.h"
#include "render/RenderQuality.h"
#include "render/Screenshot.h"
#include "render/UiPictures.h"

using namespace engine;
using namespace game;
using render::DesktopFrontend;
using render::Picture;
using render::RenderQuality;

namespace {

TEST(LockPicture, IsAPadlockWithAKeyholeOnTransparent) {
    const Picture lock = render::MakeLockPicture(64);
    ASSERT_EQ(lock.width, 64);
    // Turns fractions of the picture into pixels, cutting toward zero: (0.5, 0.18) is pixel (32,
    // 11).
    auto alpha = [&](float x, float y) { return int(lock.At(int(x * 64), int(y * 64)).a); };
    EXPECT_EQ(alpha(0.02f, 0.02f), 0) << "transparent round it";
    EXPECT_EQ(alpha(0.5f, 0.35f), 0) << "open under the shackle's arch";
    EXPECT_EQ(alpha(0.5f, 0.18f), 255) << "the arch of the shackle";
    EXPECT_EQ(alpha(0.27f, 0.45f), 255) << "a leg of the shackle";
    EXPECT_EQ(alpha(0.2f, 0.75f), 255) << "the body";
    EXPECT_EQ(alpha(0.5f, 0.66f), 0) << "the keyhole goes through the body";
    // The same spot as the body check above: 0.2 * 64 is cut to 12 and 0.75 * 64 is 48.
    EXPECT_EQ(lock.At(12, 48).r, 255) << "white, for the image's tint";
    std::set<int> levels;
    // Row 12 cuts through the shackle's arch. A hard edge would give two alpha values, 0 and 255;
    // a third means the edge is blended.
    for (int x = 0; x < 64; ++x) levels.insert(lock.At(x, 12).a);
    EXPECT_GT(levels.size(), 2u) << "smooth edges";
}

TEST(RenderQuality, LevelsChangeWhatIsDrawn) {
    // The level comes first, then whether shadows are on, then whether the device can have shadow
    // maps. Both flags have to be true for shadow maps, and even then levels 0 and 1 go without.
    const RenderQuality fastest = RenderQuality::ForLevel(0, true, true);
    const RenderQuality fast = RenderQuality::ForLevel(1, true, true);
    const RenderQuality best = RenderQuality::ForLevel(2, true, true);
    EXPECT_FALSE(fastest.effects);
    EXPECT_TRUE(fast.effects);
    EXPECT_LT(fastest.drawDistance, fast.drawDistance);
    EXPECT_LT(fast.drawDistance, best.drawDistance);
    EXPECT_FALSE(fastest.shadowMaps || fast.shadowMaps);
    EXPECT_TRUE(best.shadowMaps);
    EXPECT_FALSE(RenderQuality::ForLevel(2, false, true).shadowMaps) << "shadows off: blob shadows";
    EXPECT_FALSE(RenderQuality::ForLevel(2, true, false).shadowMaps) << "not on a standard device";
    // Levels outside 0 to 2 are clamped: -3 counts as 0 and 9 as 2.
    EXPECT_EQ(RenderQuality::ForLevel(-3, true, true), fastest);
    EXPECT_EQ(RenderQuality::ForLevel(9, true, true), best);
}

// The app is declared before the frontend that is opened on it, so the frontend is destroyed
// first.
struct WindowTest : testing::Test {
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        app = std::make_unique<App>(App::Config{.name = "pictures"});
        if (!frontend.Open(*app, "pictures", 640, 360, {.vsync = false}))
            GTEST_SKIP() << "no video driver could open a GL 3.3 window: " << frontend.error();
    }
    void TearDown() override { frontend.Close(); }

    // A failed load is recorded and the layout is returned all the same, so the test goes on.
    MapLayout Load(const char* scene) {
        MapLayout layout;
        std::string error;
        EXPECT_TRUE(LoadMapLayout(ContentPath(std::string("maps/") + scene + ".json"), layout, error)) << error;
        return layout;
    }
    // Returns the object, so a test can go on to set fields such as isEffect or picture on its
    // renderer.
    GameObject* Mesh(MeshShape shape, glm::vec3 at, glm::vec3 scale, glm::vec4 color) {
        GameObject* o = app->world().Create("mesh");
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(scale);
        auto* mesh = o->AddComponent<MeshRenderer>();
        mesh->shape = shape;
        mesh->color = color;
        return o;
    }
    render::Screenshot Shot(const RenderQuality& quality) {
        // The quality stays on the renderer after the shot, until something sets it again.
        frontend.renderer().quality = quality;
        frontend.renderer().Draw(*app, frontend.screenPixels());
        // Capture is told just a size, so it has to follow the draw directly, before something
        // else is drawn.
        return render::Screenshot::Capture(frontend.screenPixels());
    }

    std::unique_ptr<App> app;
    DesktopFrontend frontend;
};

// Mean absolute difference over the bytes, from 0 to 255. Alpha counts too: two opaque pictures 12
// apart in red, green and blue score 36 / 4 = 9. The sizes should match, since the sum stops at
// the shorter picture while the division uses the size of a. An empty a gives 0 / 0, which fails a
// greater-than check.
double MeanDifference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / double(a.rgba.size());
}

TEST_F(WindowTest, EachMapIsPicturedFromItsOwnSceneFogAndLight) {
    render::MapPictures pictures;
    std::string error;
    ASSERT_TRUE(pictures.Init(error)) << error;
    const MapLayout dust = Load("Dust2"), lava = Load("Lava");
    // Both have the same size, so that MeanDifference compares matching pixels.
    const Picture a = pictures.DrawPicture(dust, {256, 144}), b = pictures.DrawPicture(lava, {256, 144});
    if (const char* dir = std::getenv("ARENA_PICTURE_DIR")) {
        std::string ignored;
        a.SavePng(std::string(dir) + "/Dust2.png", ignored);
        b.SavePng(std::string(dir) + "/Lava.png", ignored);
    }
    ASSERT_EQ(a.width, 256);
    ASSERT_EQ(b.height, 144);
    // Colours are packed into 24 bits because a set needs an order, and a glm vector has no
    // less-than operator.
    std::set<uint32_t> colours;
    // Every second pixel each way gives 128 * 72 = 9216 samples.
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2) {
            const glm::u8vec4 p = a.At(x, y);
            colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
            EXPECT_EQ(p.a, 255);
        }
    EXPECT_GT(colours.size(), 50u) << "blocks, faces in sun and shade, fog: not a flat square";
    EXPECT_GT(MeanDifference(a, b), 10) << "two maps, two pictures";

    // Its own sky behind it, its own fog over it.
    const glm::ivec3 sky = glm::ivec3(dust.environment.skyColor * 255.0f + 0.5f);
    // The top left corner shows bare sky. The bytes are widened to int, so the difference can go
    // below zero before abs; 1 allows for rounding.
    EXPECT_LE(glm::abs(glm::ivec3(glm::ivec4(a.At(0, 0))) - sky).x, 1);
    EXPECT_LE(glm::abs(glm::ivec3(glm::ivec4(a.At(0, 0))) - sky).z, 1);
    // Two copies that differ in fog density alone, so a difference between their pictures comes
    // from the fog.
    MapLayout clear = dust, thick = dust;
    clear.environment.fogDensity = 0;
    thick.environment.fogDensity = 0.05f;
    EXPECT_GT(MeanDifference(pictures.DrawPicture(thick, {256, 144}), pictures.DrawPicture(clear, {256, 144})), 2)
        << "the map's fog is in its picture";

    // The whole ground is in the picture, seen from above.
    const render::MapPictures::Viewpoint v = render::MapPictures::ViewOf(dust, 16.0f / 9);
    EXPECT_GT(v.eye.y, v.target.y + 20);
    EXPECT_GT(v.nearestGround, 10);
}

TEST_F(WindowTest, TheSunCastsShadowMapsOnlyAtTheBestQuality) {
    // The grey ground receives the shadow, and the box stands on it: 4 high with its centre at 2.
    Mesh(MeshShape::Plane, {0, 0, 0}, {40, 1, 40}, {0.6f, 0.6f, 0.6f, 1});
    Mesh(MeshShape::Box, {0, 2, 0}, {2, 4, 2}, {0.8f, 0.3f, 0.2f, 1});
    GameObject* eye = app->world().Create("eye");
    eye->transform().SetPosition({0, 18, -6});
    eye->transform().LookAt({0, 0, 1});
    eye->AddComponent<Camera>();

    const render::Screenshot flat = Shot(RenderQuality::ForLevel(1, true, true));
    EXPECT_EQ(frontend.renderer().lastShadowCasterCount(), 0u);
    const render::Screenshot shadowed = Shot(RenderQuality::Best());
    // The ground plane counts as a caster along with the box.
    EXPECT_EQ(frontend.renderer().lastShadowCasterCount(), 2u);
    int darker = 0, brighter = 0;
    for (int y = 0; y < flat.height; ++y)
        for (int x = 0; x < flat.width; ++x) {
            // Scene and camera are the same in both shots, so a pixel whose green drops by more
            // than 25 is in shadow.
            const int d = int(shadowed.PixelAt(x, y).g) - int(flat.PixelAt(x, y).g);
            darker += d < -25;
            brighter += d > 25;
        }
    EXPECT_GT(darker, 400) << "the box's shadow on the ground";
    // Turning shadow maps on must not lighten the rest of the picture.
    EXPECT_EQ(brighter, 0);
}

TEST_F(WindowTest, DrawDistanceAndEffectsFollowTheLevel) {
    // The camera stays at the origin and looks along +z, where the meshes stand at 5, 20 and 300.
    GameObject* eye = app->world().Create("eye");
    eye->AddComponent<Camera>();
    Mesh(MeshShape::Box, {0, 0, 20}, {1, 1, 1}, {1, 1, 1, 1});
    Mesh(MeshShape::Box, {0, 0, 300}, {1, 1, 1}, {1, 1, 1, 1});
    Mesh(MeshShape::Sphere, {0, 0, 5}, {1, 1, 1}, {1, 1, 0, 1})->GetComponent<MeshRenderer>()->isEffect = true;
    Shot(RenderQuality::ForLevel(0, false, false));
    EXPECT_EQ(frontend.renderer().lastDrawCount(), 1u) << "the far box and the effect are left out";
    Shot(RenderQuality::ForLevel(1, false, false));
    // Level 1 draws effects and reaches past 300, so the two that were left out come back.
    EXPECT_EQ(frontend.renderer().lastDrawCount(), 3u);
}

TEST_F(WindowTest, AScreenShowsItsCamerasPictureTheRightWayRoundFromTheFront) {
    // A camera far off looks at a wall: red at the top on its left, yellow below, blue on its right.
    GameObject* lens = app->world().Create("lens");
    // 100 to the side keeps the wall out of our eye's view and the screens out of the lens's.
    lens->transform().SetPosition({100, 0, 0});
    auto* lensCam = lens->AddComponent<Camera>();
    // The name links the two sides: a mesh whose picture is the same string shows what this camera
    // draws.
    lensCam->targetTexture = "station_test";
    lensCam->targetSize = {128, 128};
    // The wall is split on the lens's axis: red fills x 94 to 100 and y 0 to 5, yellow lies below
    // it, and blue fills x 100 to 106 over the full height.
    Mesh(MeshShape::Box, {97, 2.5f, 5}, {6, 5, 0.5f}, {1, 0, 0, 1});
    Mesh(MeshShape::Box, {97, -2.5f, 5}, {6, 5, 0.5f}, {1, 1, 0, 1});
    Mesh(MeshShape::Box, {103, 0, 5}, {6, 10, 0.5f}, {0, 0, 1, 1});
    // Our eye looks at the front of a screen that shows that picture, and at a second one
    // whose picture was never drawn: that one keeps its colour.
    GameObject* eye = app->world().Create("eye");
    auto* eyeCam = eye->AddComponent<Camera>();
    Mesh(MeshShape::Box, {0, 0, 3}, {2.4f, 1.6f, 0.05f}, {0.2f, 0.9f, 0.2f, 1})->GetComponent<MeshRenderer>()->picture =
        "station_test";
    // Its top edge is at y = -1.2 and the first screen's bottom edge is at -0.8, so the two do not
    // overlap.
    Mesh(MeshShape::Box, {0, -1.5f, 3}, {1, 0.6f, 0.05f}, {0.2f, 0.9f, 0.2f, 1})->GetComponent<MeshRenderer>()->picture =
        "station_never";

    render::CameraTextures textures;
    render::UiPictures pictures;
    frontend.renderer().quality = RenderQuality::ForLevel(1, true, true);
    // The camera's picture has to exist before the main view shows it. The result 1 counts the one
    // camera with a target; the eye has none.
    ASSERT_EQ(textures.Draw(*app, frontend.renderer(), pictures), 1);
    // The eye is passed outright, as the world holds two cameras.
    frontend.renderer().Draw(*app, frontend.screenPixels(), eyeCam, &pictures);
    const glm::ivec2 size = frontend.screenPixels();
    const render::Screenshot shot = render::Screenshot::Capture(size);
    // The image's y grows downward. At 640 by 360 the three samples are (267, 144), (267, 216) and
    // (373, 180).
    const glm::ivec3 topLeft(shot.PixelAt(size.x / 2 - size.x / 12, size.y / 2 - size.y / 10));
    const glm::ivec3 bottomLeft(shot.PixelAt(size.x / 2 - size.x / 12, size.y / 2 + size.y / 10));
    const glm::ivec3 right(shot.PixelAt(size.x / 2 + size.x / 12, size.y / 2));
    EXPECT_GT(topLeft.r, topLeft.g + 80) << "red at the top on the left";
    EXPECT_GT(bottomLeft.g, bottomLeft.b + 80) << "yellow under it";
    EXPECT_GT(bottomLeft.r, bottomLeft.b + 80);
    EXPECT_GT(right.b, right.r + 80) << "blue on the right";
    int undrawn = 0;
    for (int y = 0; y < size.y; ++y) {
        const glm::ivec3 p(shot.PixelAt(size.x / 2, y));
        // Yellow has about as much red as green and does not pass, so the column counts the second
        // screen's own green.
        undrawn += p.g > p.r + 80 && p.g > p.b + 80;
    }
    EXPECT_GT(undrawn, 5) << "a picture not drawn yet leaves the screen its colour";
    // Both are released while the window is still open; TearDown closes it later.
    textures.Release();
    pictures.Release();
}

}  // namespace
