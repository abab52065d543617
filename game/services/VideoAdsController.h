#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/services/VideoAdNetwork.h"

namespace engine {
class Panel;
}

namespace game {
class HouseAdNetwork;

// The adapter to the video advertising network: starts it, keeps one interstitial and one
// rewarded unit loaded, shows them and turns the network's callbacks into the game's
// events. The unit ids come from content/services/ads.json; the network is the game's own
// house network unless another is plugged in before Start.
class VideoAdsController : public engine::Component, public IVideoAdListener {
public:
    std::string androidGameId;
    std::string iosGameId;
    bool testMode = false;
    std::string androidSimpleAdUnitId;
    std::string iOSSimpleAdUnitId;
    std::string androidRewardedAdUnitId;
    std::string iOSRewardedAdUnitId;
    std::string currentSimpleAdUnitId;
    std::string currentRewardedAdUnitId;
    std::function<void()> OnShowFail;
    std::function<void()> OnRewardedShowFail;
    // Ads are personalised only once the player has agreed (stored consent 1).
    bool personalisedAds = false;
    // A device that crashes on video ads never starts the network (set by the controller).
    bool lowEndDevice = false;
    bool iosBuild = false;  // which game id starts the network

    static inline engine::AppLocal<engine::Event<>> RewardedVideoFinished;
    static inline engine::AppLocal<engine::Event<>> RewardedVideoFailed;

    // Reads the ids from the content folder; missing values stay empty (logged).
    void LoadConfig(const std::string& contentDir);
    void SetNetwork(std::unique_ptr<IVideoAdNetwork> network);
    IVideoAdNetwork& network() { return *network_; }
    HouseAdNetwork* houseNetwork();  // null when another network is plugged in

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowInterstitialAd(std::function<void()> onFail);
    void ShowRewardedAd(std::function<void()> onFail);

    // IVideoAdListener
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& error) override;
    void OnAdLoaded(const std::string& unitId) override;
    void OnAdFailedToLoad(const std::string& unitId, const std::string& error) override;
    void OnShowFailure(const std::string& unitId, const std::string& error) override;
    void OnShowStart(const std::string& unitId) override;
    void OnShowClick(const std::string& unitId) override;
    void OnShowComplete(const std::string& unitId, bool completed) override;

private:
    void LoadAd(const std::string& unitId);
    std::unique_ptr<IVideoAdNetwork> network_;
    std::string showingUnit_;  // the unit asked for and not yet over; a repeated callback finds it empty
    engine::Panel* overlay_ = nullptr;
};

}  // namespace game
