/*
 * Checks how the camera's distance grows with speed and that back-view mode starts off and can be
 * switched both ways.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/cameras/CarCamera.h"

namespace {

TEST(CarCamera, StandsFurtherBackTheFasterTheCarGoes) {
    engine::App app;
    engine::App::Scope scope(app);
    auto* cam = app.world().Create("Main Camera")->AddComponent<game::CarCamera>();
    cam->camParams.distance = 7.12f;
    cam->camParams.speedDistanceK = 1;
    EXPECT_FLOAT_EQ(cam->Distance(0), 7.12f);
    // The distance is scaled by 1 + K * speed / 100: K = 1 at 50 gives 1.5, as does K = 0.5 at 100
    // below.
    EXPECT_FLOAT_EQ(cam->Distance(50), 7.12f * 1.5f);
    cam->camParams.speedDistanceK = 0.5f;
    EXPECT_FLOAT_EQ(cam->Distance(100), 7.12f * 1.5f);
    EXPECT_FALSE(cam->IsInBackViewMode());
    cam->EnterBackViewMode();
    EXPECT_TRUE(cam->IsInBackViewMode());
    cam->OutFromBackViewMode();
    EXPECT_FALSE(cam->IsInBackViewMode());
}

}  // namespace
