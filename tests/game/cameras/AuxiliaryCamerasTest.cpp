/*
 * Checks three cameras that work beside the player's main view. The killer camera is tested in a
 * four-player match, where deaths, a leaving client and the respawn button move its target on and
 * finally hand the view back to TPSCamera. The minimap and tracking station cameras need no match:
 * they run in a bare world built by the Cameras fixture, which places objects by hand and steps
 * the app. The station's render rule is first asked directly, then watched through timed steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/AppFixture.h"
#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRoot.h"
#include "game/cameras/KillerCamera.h"
#include "game/cameras/MiniMapCamera.h"
#include "game/cameras/TPSCamera.h"
#include "game/cameras/TrackingStationCamera.h"
#include "game/character/DamageReceiver.h"

using namespace game;
using namespace scenario;

namespace {

// The instance is read inside As(i) so that it is looked up as client i; the result stays null if
// that client has no killer camera.
KillerCamera* KillerCam(MatchHarness& h, int i) {
    KillerCamera* k = nullptr;
    h.As(i, [&] { k = KillerCamera::instance.get(); });
    return k;
}

// Two hits of 60, 120 in all, dealt to the victim's copy in the attacker's game and carrying the
// attacker's view id, which names the killer. It then waits until every client sees the victim
// dead, plus two steps for the cameras to react. A failed wait ends only this helper, not the
// calling test.
void Kill(MatchHarness& h, int attacker, int victim) {
    for (int n = 0; n < 2; ++n) {
        h.As(attacker, [&] { SeenBy(h, attacker, victim)->health().rootReceiver()->Damage(60, Own(h, attacker)->viewId()); });
        h.Run(0.6);
    }
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, victim, [](auto& c) { return !c.IsAlive(); }); }));
    h.Step(2);
}

// Four players: 0 and 2 for team A, 1 and 3 for team B.
TEST(KillerCameraInAMatch, FollowsTheKillerThenItsKillerThenSomeoneAliveWhenItLeaves) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 4, GameMode::TeamFight));
    ASSERT_EQ(Own(h, 1)->team, TeamID::TeamB);
    ASSERT_EQ(Own(h, 2)->team, TeamID::TeamA);
    KillerCamera* cam = KillerCam(h, 1);
    ASSERT_TRUE(cam);
    EXPECT_FALSE(cam->on());

    Kill(h, 0, 1);
    ASSERT_TRUE(cam->on());
    EXPECT_EQ(cam->target(), SeenBy(h, 1, 0));
    h.As(1, [&] { EXPECT_FALSE(cam->GetComponent<TPSCamera>()->enabled()) << "it has the view to itself"; });
    const glm::vec3 at = SeenBy(h, 1, 0)->transform().position();
    const glm::vec3 eye = cam->transform().position();
    // The eye stands at a fixed offset from the killer: 2.8 back along x, 2.4 up and level in z.
    EXPECT_NEAR(eye.x, at.x - 2.8f, 0.05f);
    EXPECT_NEAR(eye.y, at.y + 2.4f, 0.05f);
    EXPECT_NEAR(eye.z, at.z, 0.05f);

    Kill(h, 3, 0);  // the killer dies: its killer is followed
    EXPECT_EQ(cam->target(), SeenBy(h, 1, 3));
    // Kept only to compare addresses after its owner has left; it must not be dereferenced from
    // then on.
    CharacterMotor* killersKiller = SeenBy(h, 1, 3);
    (void)killersKiller;
    h.DropClient(3);  // and leaves: the first living character of the room
    // Both conditions are needed: the target may be empty for a while before a new one is chosen,
    // and the old one may linger.
    ASSERT_TRUE(h.StepUntil([&] { return cam->target() != nullptr && cam->target() != killersKiller; }, 900));
    EXPECT_TRUE(cam->target()->IsAlive());

    // Continue from the killer window: the view goes back to the character.
    h.Run(3.1);
    // Clicked as client 1, because the UI root is looked up for the client being run.
    h.As(1, [&] { engine::UIRoot::Get().Find<engine::Button>("respawn")->Click(); });
    h.Step(2);
    EXPECT_FALSE(cam->on());
    EXPECT_EQ(cam->target(), nullptr);
    h.As(1, [&] { EXPECT_TRUE(cam->GetComponent<TPSCamera>()->enabled()); });
}

struct Cameras : AppFixture {
    engine::GameObject* Object(const char* name, glm::vec3 at) {
        engine::GameObject* o = app.world().Create(name);
        o->transform().SetPosition(at);
        return o;
    }
};

TEST_F(Cameras, TheMinimapCameraHoversOverItsTargetLookingDown) {
    engine::GameObject* player = Object("Player", {4, 1, -7});
    engine::GameObject* eye = Object("MiniMap", {0, 0, 0});
    eye->AddComponent<engine::Camera>()->targetTexture = "minimap";
    auto* mini = eye->AddComponent<MiniMapCamera>();
    mini->target = player;
    Step();
    // The target stands at y = 1 and the camera at y = 16, so it hovers 15 above with the same x
    // and z.
    EXPECT_NEAR(glm::distance(eye->transform().position(), glm::vec3(4, 16, -7)), 0, 1e-4);
    EXPECT_NEAR(eye->transform().forward().y, -1, 1e-4);
    EXPECT_EQ(engine::Camera::MainOf(app), nullptr) << "a camera drawing into a picture is never the main one";
}

TEST_F(Cameras, ATrackingStationIsDrawnOnlyWhenNearInFrontAndTheFrameRateAllows) {
    engine::GameObject* viewer = Object("Viewer", {0, 1.6f, 0});
    auto* viewerCam = viewer->AddComponent<engine::Camera>();
    engine::GameObject* station = Object("Station", {0, 1, 20});
    station->transform().LookAt({0, 1, 0});  // its screen faces the viewer... and away from its forward
    engine::GameObject* body = Object("TrackingCamera", {0, 3, 20});
    engine::GameObject* lens = Object("Lens", {0, 3, 20});
    auto* lensCam = lens->AddComponent<engine::Camera>();
    auto* tracking = body->AddComponent<TrackingStationCamera>();
    tracking->myCam = lensCam;
    tracking->trackingStation = station;
    tracking->SetRenderTexture("station_1");
    int fps = 60;
    // Captures fps by reference, so setting it to 25 further down changes what the camera reads
    // without installing a new callback.
    tracking->frameRate = [&] { return fps; };
    tracking->viewer = [&] { return viewerCam; };

    struct Case {
        glm::vec3 station;
        int fps;
        bool render;
    };
    const Case cases[] = {
        {{0, 1, 20}, 60, true},    // 20 m in front
        {{0, 1, 20}, 30, false},   // too slow a frame rate
        {{0, 1, 30}, 60, false},   // 30 m away
        {{0, 1, -20}, 60, false},  // behind
    };
    // Calls ShouldRender directly with each case's own frame rate, so the once-a-second timer
    // plays no part. The camera body moves along with the station, 2 m above it.
    for (const Case& c : cases) {
        station->transform().SetPosition(c.station);
        body->transform().SetPosition(c.station + glm::vec3(0, 2, 0));
        body->transform().SetEulerAngles({0, 0, 0});
        EXPECT_EQ(tracking->ShouldRender(*viewerCam, c.fps), c.render) << c.station.z << " m, " << c.fps << " fps";
    }

    // Decided once a second: the picture on the station follows.
    station->transform().SetPosition({0, 1, 20});
    body->transform().SetPosition({0, 3, 20});
    Step();
    EXPECT_TRUE(tracking->rendering());
    EXPECT_TRUE(lensCam->isActive);
    EXPECT_EQ(tracking->shownPicture, "station_1");
    fps = 25;
    // Ten steps of 0.02 s make 0.2 s, too early for a new decision. The fifty steps that follow
    // bring it to 1.2 s, past the second, and the low frame rate takes effect.
    Step(10, 0.02);
    EXPECT_TRUE(tracking->rendering()) << "not before the second is up";
    Step(50, 0.02);
    EXPECT_FALSE(tracking->rendering());
    EXPECT_FALSE(lensCam->isActive);
    EXPECT_EQ(tracking->shownPicture, tracking->notSupportedTexture);
}

}  // namespace
