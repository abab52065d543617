#pragma once
#include "engine/core/EventSubscriptions.h"
#include "game/ui/BaseScreen.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace game {

// Free coins for rewarded videos: the "get" button asks for a video; each one watched to
// its end pays `rewardCoins` once and thanks the player for 1.2 s; a video that cannot be
// shown shows the failure panel for 1.2 s. Closing a video early pays nothing.
class FreeMoneyScreen : public BaseScreen {
public:
    static constexpr double kPanelSeconds = 1.2;

    int rewardCoins = 5;
    engine::Panel* mainWindow = nullptr;
    engine::Panel* RewardWindow = nullptr;
    engine::Panel* FailedLoadWindow = nullptr;
    engine::Label* balanceLabel = nullptr;
    engine::Label* rewardLabel = nullptr;
    engine::Label* rewardLabelSuccess = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const char* screenName() const override { return "FreeMoneyScreen"; }

    void OnWatchVideoBtnClick();
    void ShowMainWindow();

private:
    void Build();
    engine::Routine SubscribeNextFrame();
    void OnVideoWatched();
    void OnVideoFailed();
    void ShowBalance();

    bool videoRequested_ = false;  // a completion pays only for a video this screen asked for
    engine::EventSubscriptions events_;
};

}  // namespace game
