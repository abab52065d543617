/*
 * Runs two ways of smoothing a remote object's movement on a crate that exists on two clients.
 * SyncMove is fed by the network view that observes it, while SmoothMove gets its samples by hand
 * with chosen times. Each test switches off the component it is not about, since both would move
 * the same transform.
 */
#include <gtest/gtest.h>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/core/World.h"
#include "game/character/SmoothMove.h"
#include "game/character/SyncMove.h"
#include "net/client/NetworkView.h"

using namespace game;

using namespace scenario;

namespace {

// Both clients give their crate this same view id, which is what ties the two separately created
// objects together.
constexpr int32_t kCrateView = 500;

// A scene object every client has, streamed by the master (client 0).
class MotionSync : public ::testing::Test {
protected:
    MatchHarness h;
    engine::GameObject* crate[2] = {nullptr, nullptr};

    void SetUp() override {
        ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
        for (int i = 0; i < 2; ++i)
            h.As(i, [&, i] {
                crate[i] = h.client(i).app().world().Create("Crate");
                auto* view = crate[i]->AddComponent<net::NetworkView>(kCrateView);
                crate[i]->AddComponent<SmoothMove>();
                view->Observe(crate[i]->AddComponent<SyncMove>());
            });
        h.Step();
    }
    float X(int i) { return crate[i]->transform().position().x; }
};

TEST_F(MotionSync, SyncMoveEasesTowardsTheOwnerAndFreezesWhenSamplesStop) {
    h.As(0, [&] { crate[0]->GetComponent<SmoothMove>()->SetEnabled(false); });
    h.As(1, [&] { crate[1]->GetComponent<SmoothMove>()->SetEnabled(false); });
    h.As(0, [&] { crate[0]->transform().SetPosition({10, 0, 0}); });
    h.Run(0.3);
    EXPECT_GT(X(1), 1.0f);
    EXPECT_LT(X(1), 9.5f) << "eased, not jumped";
    h.Run(2.0);
    EXPECT_NEAR(X(1), 10, 0.05);

    h.As(0, [&] { crate[0]->SetActive(false); });  // the owner stops sending
    // The wait outlasts the 1.1 s limit before the crate is moved, so any later pull back towards
    // 10 would show up in X(1).
    h.Run(1.2);
    crate[1]->transform().SetPosition({0, 0, 0});
    h.Run(0.5);
    EXPECT_EQ(X(1), 0) << "no samples for 1.1 s: it stays where it is";
}

TEST_F(MotionSync, SmoothMoveWaitsAtTheOldestSampleUntilSamplesAreOldEnough) {
    h.As(1, [&] { crate[1]->GetComponent<SyncMove>()->SetEnabled(false); });
    SmoothMove* smooth = crate[1]->GetComponent<SmoothMove>();
    const double now = GameController::serverTime.in(h.client(1).app());
    h.As(1, [&] {
        smooth->AddStreamPack({2, 0, 0}, glm::quat(1, 0, 0, 0), now);
        smooth->AddStreamPack({4, 0, 0}, glm::quat(1, 0, 0, 0), now + 0.5);
    });
    h.Step();
    EXPECT_NEAR(X(1), 2, 1e-4) << "no sample older than 0.2 s: the oldest";
    h.Run(0.45);  // between the two, 0.2 s behind the clock
    // Time on display, counted from the first sample. With 0.25 the crate is halfway between the
    // samples: 2 + 2 * 0.25 / 0.5 = 3.
    const double shown = GameController::serverTime.in(h.client(1).app()) - 0.2 - now;
    EXPECT_NEAR(X(1), 2 + 2 * shown / 0.5, 1e-3);
    // The time shown is now past the second sample, and the crate must rest at 4 and not run on
    // beyond it.
    h.Run(0.5);
    EXPECT_NEAR(X(1), 4, 1e-4);
}

}  // namespace
