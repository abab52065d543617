/*
 * Decides when video ads may show and leaves the showing to a VideoAdsController on the same
 * object. Awake sets that adapter up from the device's memory and the stored consent and passes
 * its events on; the Show methods then reach it through videoAds_.
 */
#include "game/services/AdsController.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "game/services/AdMobGDPRWindow.h"
#include "game/services/VideoAdsController.h"
#include "game/util/Device.h"

namespace game {

bool AdsController::IsLowEndCrashableDevice() {
    const int mb = Device::MemSize();
    // A size of 0 or less does not count as low-end; 1199 does and 1200 does not.
    return mb > 0 && mb < kLowEndMemoryMB;
}

void AdsController::Awake() {
    // An instance that fails to claim the slot stops before it subscribes to anything.
    if (!instance.Claim(this)) return;
    VideoAdsController* ads = GetComponent<VideoAdsController>();
    if (!ads) ads = gameObject().AddComponent<VideoAdsController>();
    ads->lowEndDevice = IsLowEndCrashableDevice();
    ads->personalisedAds = AdMobGDPRWindow::StoredConsent() == 1;
    videoAds_ = engine::Ref<VideoAdsController>(ads);
    events_.Add(*VideoAdsController::RewardedVideoFinished, [] { RewardedVideoFinished->Invoke(); });
    events_.Add(*VideoAdsController::RewardedVideoFailed, [] { RewardedVideoFailed->Invoke(); });
    events_.Add(*AdMobGDPRWindow::AdMobConsentChanged, [this](int consent) {
        if (VideoAdsController* a = videoAds_.get()) a->personalisedAds = consent == 1;
    });
}

void AdsController::OnDestroy() {
    events_.Clear();
    instance.Release(this);
}

void AdsController::ShowAds(double) {
    if (developmentBuild) return;
    // With the initial -1, the first ad waits until game time 199: at 150 the difference is 151,
    // below 200.
    if (app().time().time - times->lastAdsShownTime < AdsPauseTime) return;
    if (IsLowEndCrashableDevice()) return;
    if (VideoAdsController* ads = videoAds_.get()) ads->ShowInterstitialAd([] {});
}

void AdsController::ShowAdsOnMenuBtnsClick() { ShowAds(0); }

void AdsController::ShowRewardedVideo(double delaySeconds) {
    // The adapter is looked up when the call runs, since it may be gone after the delay.
    auto show = [this] {
        if (VideoAdsController* ads = videoAds_.get()) ads->ShowRewardedAd(nullptr);
    };
    if (delaySeconds <= 0) show();
    else Invoke(show, delaySeconds);
}

}  // namespace game
