#pragma once
#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "engine/core/EventSubscriptions.h"

namespace game {

class VideoAdsController;

// When the interstitials show, and the rewarded-video request of the free-coins screen.
struct AdsTimes {
    double lastAdsShownTime = -1;  // game time of the last ad whose showing completed
    int shownCount = 0;            // ads shown to their end or closed, this run
};

// The rules for video ads: an interstitial at a natural break at most once every
// AdsPauseTime seconds of game time (none during the first ones of a run), none on a
// device that crashes on them, none in a development build; a rewarded video on request.
// One per App, surviving scene loads; the adapter sits on the same object.
class AdsController : public engine::Component {
public:
    static constexpr int AdsPauseTime = 200;
    static constexpr int kLowEndMemoryMB = 1200;

    static inline engine::OneOfAKind<AdsController> instance;
    static inline engine::AppLocal<AdsTimes> times;
    static inline engine::AppLocal<engine::Event<>> RewardedVideoFinished;
    static inline engine::AppLocal<engine::Event<>> RewardedVideoFailed;

    bool developmentBuild = false;  // set by the profile's switch when the object is made

    static bool IsLowEndCrashableDevice();

    void Awake() override;
    void OnDestroy() override;

    void ShowAds(double delaySeconds);  // the delay has no effect
    void ShowAdsOnMenuBtnsClick();
    void ShowRewardedVideo(double delaySeconds);

    VideoAdsController* videoAdsController() const { return videoAds_.get(); }

private:
    engine::Ref<VideoAdsController> videoAds_;
    engine::EventSubscriptions events_;
};

}  // namespace game
