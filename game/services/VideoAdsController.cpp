/*
 * Takes video ads from configuration to payout. Awake makes sure there is a network and reads the
 * ids, Start picks the units in use and initialises the network, and the success callback then
 * loads both units. A show call records its unit in showingUnit_; the matching completion clears
 * that record, counts the show, raises the reward event if it was earned and loads the unit again.
 */
#include "game/services/VideoAdsController.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "engine/util/ContentPath.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/AdsController.h"

namespace game {

void VideoAdsController::LoadConfig(const std::string& contentDir) {
    const std::string path = contentDir + "/services/ads.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing runs with exceptions off, so broken JSON gives a discarded value that fails
    // is_object, and a file that did not open leaves `in` failed. Both end in the log line below
    // with the fields unchanged.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || !doc.is_object()) {
        engine::LogError("ads: cannot read " + path + "; ads stay off");
        return;
    }
    // A key that is missing or not a string leaves its field as it was, so one bad entry does not
    // spoil the others.
    auto take = [&](const char* key, std::string& field) {
        if (auto it = doc.find(key); it != doc.end() && it->is_string()) field = it->get<std::string>();
    };
    take("androidGameId", androidGameId);
    take("iosGameId", iosGameId);
    take("androidSimpleAdUnitId", androidSimpleAdUnitId);
    take("iOSSimpleAdUnitId", iOSSimpleAdUnitId);
    take("androidRewardedAdUnitId", androidRewardedAdUnitId);
    take("iOSRewardedAdUnitId", iOSRewardedAdUnitId);
    if (auto it = doc.find("testMode"); it != doc.end() && it->is_boolean()) testMode = it->get<bool>();
    // Only the house network has a video length to set, so Awake must create it before reading the
    // config.
    if (HouseAdNetwork* house = houseNetwork())
        if (auto it = doc.find("videoSeconds"); it != doc.end() && it->is_number()) house->videoSeconds = it->get<double>();
}

// Takes ownership and destroys the network held before. Start, Update and the show methods use
// network_ unchecked, so it must not be null by then.
void VideoAdsController::SetNetwork(std::unique_ptr<IVideoAdNetwork> network) { network_ = std::move(network); }

HouseAdNetwork* VideoAdsController::houseNetwork() { return dynamic_cast<HouseAdNetwork*>(network_.get()); }

void VideoAdsController::Awake() {
    // A network plugged in before Awake is kept, and overlay_ then stays null; the show methods
    // test it for that reason.
    if (!network_) {
        auto house = std::make_unique<HouseAdNetwork>();
        // The panel covers every screen: its view is brought to the front when a video shows.
        overlay_ = &gameObject().AddComponent<engine::UIView>("AdsOverlay")->panel();
        house->BuildPanel(*overlay_);
        network_ = std::move(house);
    }
    LoadConfig(engine::ContentDir());
}

void VideoAdsController::Start() {
    // The iOS ids are configured, but the Android ones are the units in use.
    currentSimpleAdUnitId = androidSimpleAdUnitId;
    currentRewardedAdUnitId = androidRewardedAdUnitId;
    if (lowEndDevice) return;
    if (network_->IsInitialized()) return;
    network_->Initialize(iosBuild ? iosGameId : androidGameId, testMode, *this);
}

void VideoAdsController::Update() { network_->Tick(app().time().unscaledDeltaTime); }

void VideoAdsController::LoadAd(const std::string& unitId) {
    if (!unitId.empty()) network_->Load(unitId, *this);
}

void VideoAdsController::ShowInterstitialAd(std::function<void()> onFail) {
    OnShowFail = std::move(onFail);
    // Recorded before Show, because a network may report back from inside that call and
    // OnShowComplete ignores a unit that is not recorded.
    showingUnit_ = currentSimpleAdUnitId;
    if (overlay_) overlay_->SetAsLastSibling();
    network_->Show(currentSimpleAdUnitId, personalisedAds, *this);
}

void VideoAdsController::ShowRewardedAd(std::function<void()> onFail) {
    OnRewardedShowFail = std::move(onFail);
    showingUnit_ = currentRewardedAdUnitId;
    if (overlay_) overlay_->SetAsLastSibling();
    network_->Show(currentRewardedAdUnitId, personalisedAds, *this);
}

void VideoAdsController::OnInitializationComplete() {
    LoadAd(currentSimpleAdUnitId);
    LoadAd(currentRewardedAdUnitId);
}

void VideoAdsController::OnInitializationFailed(const std::string& error) {
    engine::LogWarning("ads: initialisation failed: " + error);
}

void VideoAdsController::OnAdLoaded(const std::string& unitId) { engine::LogDebug("ads: loaded " + unitId); }

void VideoAdsController::OnAdFailedToLoad(const std::string& unitId, const std::string& error) {
    engine::LogWarning("ads: cannot load " + unitId + ": " + error);
}

void VideoAdsController::OnShowFailure(const std::string& unitId, const std::string& error) {
    engine::LogWarning("ads: cannot show " + unitId + ": " + error);
    if (unitId == currentRewardedAdUnitId) {
        RewardedVideoFailed->Invoke();
        if (OnRewardedShowFail) OnRewardedShowFail();
        LoadAd(currentRewardedAdUnitId);
    } else {
        LoadAd(currentSimpleAdUnitId);
    }
    if (OnShowFail) OnShowFail();
    if (showingUnit_ == unitId) showingUnit_.clear();
}

void VideoAdsController::OnShowStart(const std::string& unitId) { engine::LogDebug("ads: showing " + unitId); }

void VideoAdsController::OnShowClick(const std::string& unitId) { engine::LogDebug("ads: clicked " + unitId); }

void VideoAdsController::OnShowComplete(const std::string& unitId, bool completed) {
    // Some networks report the end of one video twice: only the first report counts, so a
    // rewarded video pays once.
    if (unitId.empty() || unitId != showingUnit_) {
        engine::LogDebug("ads: repeated completion of " + unitId + " ignored");
        return;
    }
    // Cleared before the event, so a handler that starts another video keeps its own record. A
    // second report for the same unit now compares its id with an empty string and stops above.
    showingUnit_.clear();
    // A video closed early still counts as shown; only the reward below depends on `completed`.
    AdsController::times->lastAdsShownTime = app().time().time;
    ++AdsController::times->shownCount;
    if (completed && unitId == currentRewardedAdUnitId) RewardedVideoFinished->Invoke();
    if (unitId == currentRewardedAdUnitId) LoadAd(currentRewardedAdUnitId);
    else if (unitId == currentSimpleAdUnitId) LoadAd(currentSimpleAdUnitId);
}

}  // namespace game
