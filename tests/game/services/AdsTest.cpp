// The ad rules on a virtual clock, with the house network standing in for a real one.
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Panel.h"
#include "game/services/AdMobGDPRWindow.h"
#include "game/services/AdsController.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/VideoAdsController.h"
#include "game/util/Device.h"
#include "tests/game/services/ServicesFixture.h"

using namespace game;

namespace {

// Holds one set of ad objects and counts the reward events, so a test can tell a single payment
// from a double one. Make must run before the pointers are used, and it subscribes again on each
// call; the test that calls it in a loop does not read the counts.
struct AdsTest : ServicesFixture {
    AdsController* ads = nullptr;
    VideoAdsController* video = nullptr;
    HouseAdNetwork* house = nullptr;
    int finished = 0;
    int failed = 0;

    // `memoryMB` is what the device reports; `failMode` is set before the network starts.
    void Make(int memoryMB = 4096, HouseAdNetwork::FailMode failMode = HouseAdNetwork::FailMode::None) {
        // Reported before the controller is created, so the value is in place whenever startup
        // reads it.
        Device::SetSystemMemorySize(memoryMB);
        engine::GameObject* object = app.world().Create("Ads");
        ads = object->AddComponent<AdsController>();
        video = ads->videoAdsController();
        house = video->houseNetwork();
        ASSERT_NE(house, nullptr);
        house->failMode = failMode;
        AdsController::RewardedVideoFinished->Subscribe([this] { ++finished; });
        AdsController::RewardedVideoFailed->Subscribe([this] { ++failed; });
        // The network starts in this step, so the fail mode and the subscriptions have to be set
        // by now.
        Step();
    }
    // Moves game time forward to `seconds` in frames of at most 10 s.
    void RunTo(double seconds) {
        while (app.time().time + 1e-9 < seconds) Step(1, std::min(10.0, seconds - app.time().time));
    }
};

TEST_F(AdsTest, InterstitialsKeepTwoHundredSecondsApart) {
    Make();
    EXPECT_TRUE(house->IsInitialized());
    RunTo(150);
    ads->ShowAds(0);
    EXPECT_FALSE(house->showing()) << "no ad in the first seconds of a run";

    // Just past 200 s from the start of the run. The request then comes from the menu, which is
    // held to the same gap.
    RunTo(201);
    ads->ShowAdsOnMenuBtnsClick();
    ASSERT_TRUE(house->showing());
    EXPECT_EQ(house->showingUnit(), "Interstitial_Android");
    RunTo(201 + house->videoSeconds + 0.1);  // the countdown runs out: watched
    EXPECT_FALSE(house->showing());
    // The stored time is the end of the ad, not its start, so the next 200 s count from when the
    // player is back.
    const double shownAt = AdsController::times->lastAdsShownTime;
    EXPECT_NEAR(shownAt, 201 + house->videoSeconds, 0.2);
    EXPECT_EQ(AdsController::times->shownCount, 1);

    RunTo(shownAt + 150);  // the second end of a match, 150 s later
    ads->ShowAds(0);
    EXPECT_FALSE(house->showing());
    // The limit itself is enough: 150 s after the last ad is refused, 200 s is accepted.
    RunTo(shownAt + 200);
    ads->ShowAds(0);
    EXPECT_TRUE(house->showing());
    EXPECT_EQ(finished, 0) << "an interstitial pays nothing";
}

TEST_F(AdsTest, DevelopmentBuildAndLowEndDevicesShowNothing) {
    struct Case {
        int memoryMB;
        bool developmentBuild;
        bool shows;
    };
    // Only the first and last cases show an ad. A reported size of 0 is not taken as a low-end
    // device and behaves like 4096.
    const Case cases[] = {{4096, false, true}, {4096, true, false}, {1024, false, false}, {0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.memoryMB << " MB, development " << c.developmentBuild);
        // The old object goes first, and the step lets its removal finish before Make creates
        // another one named Ads.
        if (engine::GameObject* old = app.world().Find("Ads")) app.world().Destroy(old);
        Step();
        // This time is static and outlives the destroyed controller, so without the reset an
        // earlier case's ad would affect the next.
        AdsController::times->lastAdsShownTime = -1;
        Make(c.memoryMB);
        // Set after Make has already started the network, so the flag has to be respected later
        // than startup.
        ads->developmentBuild = c.developmentBuild;
        // Counted from the current time because the clock runs on across the cases. 250 s rules
        // out the 200 s gap as the reason for a refusal.
        RunTo(app.time().time + 250);
        ads->ShowAds(0);
        EXPECT_EQ(house->showing(), c.shows);
        if (c.memoryMB == 1024) {
            EXPECT_FALSE(house->IsInitialized()) << "the network never starts";
        }
        house->Close();
    }
}

TEST_F(AdsTest, RewardedVideoPaysOncePerShowAndSkippingPaysNothing) {
    Make();
    ads->ShowRewardedVideo(0);
    ASSERT_TRUE(house->showing());
    EXPECT_EQ(house->showingUnit(), "Rewarded_Android");
    house->Complete();
    house->RepeatLastCompletion();  // the network reports the same end twice
    EXPECT_EQ(finished, 1);

    ads->ShowRewardedVideo(0);
    ASSERT_TRUE(house->showing()) << "the unit was loaded again after the show";
    // Closing before completion is how a skip is played here: it raises neither event, so both
    // counts stay as they were.
    house->Close();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 0) << "skipping is not a failure";

    ads->ShowRewardedVideo(0);
    house->Fail();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(finished, 1);

    ads->ShowRewardedVideo(1.5);  // the request waits for its delay
    EXPECT_FALSE(house->showing());
    // These 100 frames have to cover the 1.5 s delay.
    Step(100);
    EXPECT_TRUE(house->showing());
}

TEST_F(AdsTest, AnUninitialisedNetworkFailsAtOnce) {
    Make(4096, HouseAdNetwork::FailMode::Initialization);
    EXPECT_FALSE(house->IsInitialized());
    ads->ShowRewardedVideo(0);
    // Checked without a step in between, so the failure must be raised inside the call itself.
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(house->showing());
}

TEST_F(AdsTest, ConsentIsStoredOnlyWhenThePlayerAnswers) {
    Make();
    engine::GameObject* object = app.world().Create("Consent");
    auto* consent = object->AddComponent<AdMobGDPRWindow>();
    Step(200);  // no answer is ever made up while the player looks
    EXPECT_TRUE(consent->window->visible());
    EXPECT_FALSE(app.store().HasKey(AdMobGDPRWindow::kConsentKey));
    // Without an answer an ad still shows, but not a personalised one.
    ads->ShowRewardedVideo(0);
    EXPECT_FALSE(house->lastShowPersonalised());
    house->Close();

    consent->OnYesBtn();
    EXPECT_FALSE(consent->window->visible());
    EXPECT_EQ(app.store().GetInt(AdMobGDPRWindow::kConsentKey), 1);
    ads->ShowRewardedVideo(0);
    EXPECT_TRUE(house->lastShowPersonalised());
    house->Close();

    // Works although the window is already closed, and replaces the earlier answer. Yes is stored
    // as 1 and no as -1, while an unanswered prompt has no key at all.
    consent->OnNoBtn();
    EXPECT_EQ(AdMobGDPRWindow::StoredConsent(), -1);
    ads->ShowRewardedVideo(0);
    EXPECT_FALSE(house->lastShowPersonalised());

    // An answered player is not asked again.
    app.world().Create("Consent2")->AddComponent<AdMobGDPRWindow>();
    Step();
    EXPECT_FALSE(app.world().Find("Consent2")->GetComponent<AdMobGDPRWindow>()->window->visible());
}

}  // namespace
