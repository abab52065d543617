/*
 * Opens a real window, builds a small 3D yard with a menu over it, and checks what reaches the
 * screen and what comes back from it. One test draws a frame, saves it as a PNG and reads single
 * pixels back; the other pushes SDL mouse and close events and watches the app react. Both run on
 * a fixture that opens the frontend on the app before the test body and closes it afterwards.
 * Events go onto SDL's queue first and take effect when the next step pumps them, runs one app
 * frame and draws.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRoot.h"
#include "render/DesktopFrontend.h"

using namespace engine;
using render::DesktopFrontend;

namespace {

// The pixel checks are worked out for this size and then scaled to the real one, which can be
// larger on a high-density screen.
constexpr int kWidth = 1280, kHeight = 720;

void AddMesh(App& app, const char* name, MeshShape shape, glm::vec3 at, glm::vec3 scale, glm::vec4 color,
             glm::vec3 euler = {0, 0, 0}) {
    GameObject* o = app.world().Create(name);
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(scale);
    o->transform().SetEulerAngles(euler);
    auto* mesh = o->AddComponent<MeshRenderer>();
    mesh->shape = shape;
    mesh->color = color;
}

// A greybox yard seen from a camera, with a menu over it.
void BuildDemo(App& app) {
    AddMesh(app, "Ground", MeshShape::Plane, {0, 0, 0}, {60, 1, 60}, {0.30f, 0.45f, 0.25f, 1});
    // Boxes are placed by their centre: 2 high at y = 1 puts the base on the ground at y = 0.
    AddMesh(app, "Crate", MeshShape::Box, {0, 1, 0}, {2, 2, 2}, {0.80f, 0.35f, 0.20f, 1}, {0, 30, 0});
    AddMesh(app, "Wall", MeshShape::Box, {-5, 1.5f, 4}, {4, 3, 0.5f}, {0.6f, 0.6f, 0.65f, 1});
    AddMesh(app, "Tower", MeshShape::Cylinder, {5, 2, 5}, {1.5f, 4, 1.5f}, {0.3f, 0.4f, 0.8f, 1});
    AddMesh(app, "Ball", MeshShape::Sphere, {3, 0.75f, -2}, {1.5f, 1.5f, 1.5f}, {0.9f, 0.85f, 0.2f, 1});
    AddMesh(app, "Figure", MeshShape::Capsule, {-3, 1, -1}, {0.8f, 1, 0.8f}, {0.85f, 0.85f, 0.9f, 1});
    // A see-through black plane under the ball, raised by 0.02 so that it does not fight the
    // ground for the same depth.
    AddMesh(app, "Blob", MeshShape::Plane, {3, 0.02f, -2}, {1.8f, 1, 1.8f}, {0, 0, 0, 0.4f});

    GameObject* eye = app.world().Create("Camera");
    eye->transform().SetPosition({0, 5, -10});
    // The position has to be set first, since the direction to the target depends on it.
    eye->transform().LookAt({0, 1, 0});
    eye->AddComponent<Camera>();

    UIRoot& ui = UIRoot::Of(app);
    auto* title = ui.root().Add<Label>("title", "Арена — Играть!");
    title->layout = UILayout::At({0.5f, 0}, {0, 30}, {800, 60});
    title->fontSize = 48;
    auto* play = ui.root().Add<Button>("play", "Играть");
    // Anchored to the bottom centre with its lower edge 40 above the bottom, so at 1280 by 720 the
    // button spans x 490 to 790 and y 600 to 680. Both tests aim at it by these numbers.
    play->layout = UILayout::At({0.5f, 1}, {0, -40}, {300, 80});
    play->label().fontSize = 36;
    play->color = {0.15f, 0.45f, 0.85f, 1};
    auto* panel = ui.root().Add<Panel>("settings");
    panel->layout = UILayout::At({0, 0}, {20, 120}, {330, 260});
    panel->color = {0, 0, 0, 0.5f};
    auto* nick = panel->Add<InputField>("nick", "Игрок");
    nick->layout = UILayout::At({0, 0}, {15, 15}, {300, 50});
    auto* sound = panel->Add<Toggle>("sound", true);
    sound->layout = UILayout::At({0, 0}, {15, 80}, {300, 40});
    auto* caption = sound->Add<Label>("", "Звук");
    caption->layout = UILayout::Fill(50, 0, 0, 0);
    caption->alignment = TextAlignment::MiddleLeft;
    auto* volume = panel->Add<Slider>("volume");
    volume->layout = UILayout::At({0, 0}, {15, 140}, {300, 40});
    volume->SetValue(0.6f);
    auto* coin = panel->Add<Image>("coin", "coin_icon");
    coin->layout = UILayout::At({0, 0}, {15, 195}, {120, 50});
    coin->color = {1, 0.8f, 0.1f, 1};
}

// GoogleTest runs TearDown even after a skip in SetUp, so Close also runs when Open has failed.
// The app is declared before the frontend and so is destroyed after it.
struct DesktopDemoTest : testing::Test {
    void SetUp() override {
        // Without a display server SDL can still draw into an offscreen EGL surface.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        app = std::make_unique<App>(App::Config{.name = "demo"});
        if (!frontend.Open(*app, "Arena demo", kWidth, kHeight, {.vsync = false}))
            GTEST_SKIP() << "no video driver could open a GL 3.3 window: " << frontend.error();
    }
    void TearDown() override { frontend.Close(); }

    void Step() {
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(frontend.PumpEvents());
        app->Frame(1.0 / 60);
        frontend.Draw();
    }
    // Stamps the window's id on a copy of a mouse button event, so the caller can change its own
    // event and push it again.
    void Push(SDL_Event e) {
        e.button.windowID = frontend.window().id();
        SDL_PushEvent(&e);
    }

    std::unique_ptr<App> app;
    DesktopFrontend frontend;
};

TEST_F(DesktopDemoTest, DrawsTheSceneAndTheMenuIntoAScreenshot) {
    BuildDemo(*app);
    Step();
    // One draw for each mesh BuildDemo adds; the menu is not counted. A mesh added there changes
    // this number.
    EXPECT_EQ(frontend.renderer().lastDrawCount(), 7u);

    const std::string path = testing::TempDir() + "render_demo.png";
    // A picture left from an earlier run must not stand in for this one.
    std::filesystem::remove(path);
    ASSERT_TRUE(frontend.SaveScreenshot(path)) << frontend.error();
    // The variable names a file, not a folder.
    if (const char* keep = std::getenv("ARENA_DEMO_SCREENSHOT")) std::filesystem::copy_file(path, keep,
        std::filesystem::copy_options::overwrite_existing);

    int w = 0, h = 0, channels = 0;
    // The 3 asks for RGB whatever the file holds, which the offset sum below relies on; channels
    // gets the file's own count.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &w, &h, &channels, 3), stbi_image_free);
    ASSERT_NE(pixels, nullptr) << "the PNG reads back";
    ASSERT_EQ(glm::ivec2(w, h), frontend.screenPixels());
    auto at = [&](int x, int y) {
        const stbi_uc* p = pixels.get() + (size_t(y) * size_t(w) + size_t(x)) * 3;
        return glm::ivec3(p[0], p[1], p[2]);
    };
    const glm::vec4 sky = Camera::MainOf(*app)->backgroundColor;
    // Adding 0.5 before the cut to int rounds to the nearest value: a channel of 0.5 gives 127.5,
    // then 128.
    const glm::ivec3 clear = glm::ivec3(glm::vec3(sky) * 255.0f + 0.5f);
    // The driver may round the clear colour either way.
    auto isClear = [&](glm::ivec3 c) { return glm::all(glm::lessThanEqual(glm::abs(c - clear), glm::ivec3(1))); };
    // The camera looks at (0, 1, 0), which is the crate's centre.
    const glm::ivec3 centre = at(w / 2, h / 2);
    EXPECT_FALSE(isClear(centre)) << "the crate is in the middle of the view";
    EXPECT_GT(centre.r, centre.b) << "and it is the orange one";
    // Row 5 is also clear of the title, which starts 30 down.
    EXPECT_TRUE(isClear(at(w / 2, 5))) << "above the horizon is the sky";
    // The play button's blue shows at its left end, clear of its caption.
    const glm::ivec3 button = at(w / 2 - 130 * w / kWidth, h - 80 * h / kHeight);
    // At 1280 by 720 the sample is (510, 640), 20 in from the button's left edge; the colour set
    // in BuildDemo is about (38, 115, 217) in bytes.
    EXPECT_GT(button.b, 150);
    EXPECT_LT(button.r, 80);
}

TEST_F(DesktopDemoTest, AMouseClickThroughTheWindowPressesTheButton) {
    BuildDemo(*app);
    int clicks = 0;
    UIRoot::Of(*app).Find<Button>("play")->onClick += [&] { ++clicks; };
    Step();

    // The button's centre, in SDL's window coordinates.
    const glm::ivec2 windowSize = frontend.window().windowSize();
    // SDL mouse events use window units, not pixels. In a window 720 high y is 640, halfway
    // between the button's edges at 600 and 680.
    const int x = windowSize.x / 2, y = windowSize.y - 80 * windowSize.y / kHeight;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
    Step();
    // The same event goes out again, so the release lands where the press did; the step between
    // them gives the app a frame with the button held.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    Push(e);
    Step();
    EXPECT_EQ(clicks, 1);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = frontend.window().id();
    SDL_PushEvent(&close);
    // The close request does two things: the pump returns false and the app is marked as quitting.
    EXPECT_FALSE(frontend.PumpEvents()) << "closing the window quits";
    EXPECT_TRUE(app->quitRequested());
}

}  // namespace
