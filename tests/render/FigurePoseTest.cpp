/*
 * Poses one character, photographs it from the side and compares the pictures pixel by pixel to
 * show that the running animation reaches the drawn legs. The fixture builds a ground, a character
 * and a camera; the test sets animator parameters and takes shots. Every shot advances the app by
 * one frame, draws, saves a PNG and loads it again, so taking a picture also moves the animation
 * on. When an environment variable gives a folder, further views are saved for a person, with no
 * checks on their content.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/CharacterFigure.h"
#include "render/DesktopFrontend.h"

using namespace engine;
using render::DesktopFrontend;

namespace {

// Rows run from the top, three bytes a pixel. An empty rgb means the file could not be read; at()
// does not check its range.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 at(int x, int y) const {
        const unsigned char* p = rgb.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
        return {p[0], p[1], p[2]};
    }
};

// One character seen from its side, the way a player sees another run past.
struct FigurePose : testing::Test {
    void SetUp() override {
        // The final 0 keeps a driver the user has already chosen.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        app = std::make_unique<App>(App::Config{.name = "figure"});
        if (!frontend.Open(*app, "Figure", 640, 480, {.vsync = false}))
            GTEST_SKIP() << "no video driver could open a GL 3.3 window: " << frontend.error();
        // This scope ends with SetUp, so the test body opens one of its own.
        App::Scope scope(*app);
        GameObject* ground = app->world().Create("Ground");
        ground->transform().SetLocalScale({20, 1, 20});
        ground->AddComponent<MeshRenderer>()->shape = MeshShape::Plane;
        GameObject* root = app->world().Create("Character");
        game::CharacterData::Skin skin;
        // Blue stands well above red here, about 204 to 51 before lighting; the test finds the
        // figure by that.
        skin.body = {0.2f, 0.3f, 0.8f, 1};
        figure = game::BuildCharacterFigure(*root, {skin});
        figure.model->transform().SetLocalPosition({0, 0.98f, 0});  // alive: raised as CharacterAnimation does
        // Equipment and arms are hidden, so they neither cover the torso nor add to the pixels
        // that change.
        for (size_t i = 0; i < figure.sets[0].Equips.size(); ++i) figure.sets[0].Equips[i].SetActive(false);
        figure.sets[0].LeftArm.SetActive(false);
        figure.sets[0].RightArm.SetActive(false);
        eye = app->world().Create("Camera");
        eye->AddComponent<Camera>();
        View({3.2f, 1.1f, 0.4f});
    }
    void TearDown() override { frontend.Close(); }

    // The position comes before LookAt, which aims from where the camera stands. The target, 0.9
    // above the ground, is the same for each view.
    void View(glm::vec3 from) {
        eye->transform().SetPosition(from);
        eye->transform().LookAt({0, 0.9f, 0});
    }
    // Needs the model to carry an Animator: the pointer is dereferenced at once.
    Animator& animator() { return *figure.model->GetComponent<Animator>(); }

    // Returns an empty Image when the PNG cannot be read, so the caller checks rgb before it calls
    // at().
    Image Shot(const std::string& name) {
        frontend.PumpEvents();
        app->Frame(1.0 / 60);
        frontend.Draw();
        const std::string path = testing::TempDir() + name + ".png";
        EXPECT_TRUE(frontend.SaveScreenshot(path)) << frontend.error();
        // The folder has to exist already: copy_file does not create it and throws.
        if (const char* keep = std::getenv("ARENA_FIGURE_SCREENSHOTS"))
            std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        Image img;
        int channels = 0;
        unsigned char* p = stbi_load(path.c_str(), &img.w, &img.h, &channels, 3);
        if (p) {
            // The pixels are copied out, so stb's buffer can be freed at once.
            img.rgb.assign(p, p + size_t(img.w) * size_t(img.h) * 3);
            stbi_image_free(p);
        }
        return img;
    }

    std::unique_ptr<App> app;
    DesktopFrontend frontend;
    game::CharacterFigure figure;
    // Borrowed from the world; null until SetUp gets that far.
    GameObject* eye = nullptr;
};

// Mid-stride the legs are somewhere else than standing: many pixels of the lower half of
// the figure change, and the figure is there in both frames (its blue shows).
TEST_F(FigurePose, RunningLegsDifferFromIdle) {
    static constexpr uint32_t kSpeed = Animator::StringToHash("Speed_f");
    App::Scope scope(*app);
    animator().SetFloat(kSpeed, 1);
    const Image idle = Shot("figure_idle");
    animator().SetFloat(kSpeed, 2);
    // Starting the state directly at time 0 fixes the pose, so the picture does not depend on how
    // far a change from standing to running has come.
    animator().Play("BottomMovement.Run", 0.0f);
    const Image run = Shot("figure_run");
    ASSERT_FALSE(idle.rgb.empty());
    // A run picture that failed to load has width 0 and stops the test here, before at() reads
    // from it.
    ASSERT_EQ(idle.w, run.w);

    int changedLegs = 0, blueIdle = 0, blueRun = 0;
    for (int y = 0; y < idle.h; ++y)
        for (int x = 0; x < idle.w; ++x) {
            const glm::ivec3 a = idle.at(x, y), b = run.at(x, y);
            // The comparison yields 1 or 0, so this counts the pixels whose blue leads red by more
            // than 60.
            blueIdle += a.b > a.r + 60;
            blueRun += b.b > b.r + 60;
            // Row 0 is the top, so of 480 rows this takes 241 to 479. The largest channel
            // difference decides: (10, 50, 5) counts, (30, 30, 30) does not.
            if (y > idle.h / 2 && std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 40) ++changedLegs;
        }
    EXPECT_GT(blueIdle, 500) << "the figure's torso shows";
    EXPECT_GT(blueRun, 500);
    EXPECT_GT(changedLegs, 800) << "the legs moved";

    // Views for a person to look at (ARENA_FIGURE_SCREENSHOTS=folder): the front, the deaths.
    if (std::getenv("ARENA_FIGURE_SCREENSHOTS")) {
        for (const auto& e : figure.sets[0].Equips) e.SetActive(true);
        View({1.5f, 1.4f, 3.2f});
        Shot("figure_front_run");
        animator().SetFloat(kSpeed, 1);
        View({0.4f, 3.5f, 2.0f});
        Shot("figure_top_hold");
        View({1.5f, 1.4f, 3.2f});
        // Layer 4 is weighted in for this one pose and out again below, so that it does not lie
        // over the deaths.
        animator().SetLayerWeight(4, 1);
        animator().Play("MenuLayer.Guard");
        Shot("figure_front_guard");
        animator().SetLayerWeight(4, 0);
        figure.model->transform().SetLocalPosition({0, 0, 0});
        static constexpr uint32_t kDeathIndex = Animator::StringToHash("DeathAnimIndex");
        for (int death = 0; death < 3; ++death) {
            animator().SetFloat(kDeathIndex, float(death));
            // Starts just short of the clip's end, so the shots show the final pose and not the
            // fall.
            animator().Play("Death.Death", 0.99f);
            View({3.2f, 1.4f, 1.5f});
            Shot("figure_death" + std::to_string(death));
            View({0.3f, 2.4f, 3.0f});
            Shot("figure_death" + std::to_string(death) + "_above");
        }
    }
}

}  // namespace
