/*
 * Pays coins for a watched rewarded video and swaps three windows to tell the player how it went.
 * The button notes the request and asks AdsController for a video; the controller's finished and
 * failed events lead back here. A finish pays and shows the thanks, a failure shows the failure
 * notice, and a timed call then brings the offer back. The event handlers are attached one frame
 * after Start and live until OnDestroy.
 */
#include "game/ui/FreeMoneyScreen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/economy/LocalStore.h"
#include "game/services/AdsController.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;
using MenuWidgets::AddButton;
using MenuWidgets::AddLabel;
using MenuWidgets::Localize;

void FreeMoneyScreen::Awake() { Build(); }

void FreeMoneyScreen::Build() {
    engine::Panel& root = panel();
    MenuWidgets::PaintScreen(root);
    engine::GameObject& owner = gameObject();
    AddTitleAndBack("free_coins_title", "Free coins", "free_coins");
    balanceLabel = AddLabel(root, "free_coins_balance", "0", {{1, 0}, {1, 0}, {1, 0}, {-40, 30}, {200, 50}}, 34);
    balanceLabel->alignment = engine::TextAlignment::MiddleRight;
    balanceLabel->color = {1, 0.85f, 0.3f, 1};

    // The three windows share one centred 640 by 320 rectangle, so changing the state means hiding
    // one and showing another.
    auto window = [&](const char* id) {
        auto* w = root.Add<engine::Panel>(id);
        w->layout = UILayout::At({0.5f, 0.5f}, {0, 0}, {640, 320});
        w->color = {0.08f, 0.09f, 0.12f, 1};
        return w;
    };
    mainWindow = window("free_coins_offer");
    Localize(owner, *AddLabel(*mainWindow, "watch_clips", "Watch clips and get coins", UILayout::At({0.5f, 0}, {0, 60}, {600, 50}), 30),
             "watch_clips_msg");
    rewardLabel = AddLabel(*mainWindow, "reward", "", UILayout::At({0.5f, 0}, {0, 130}, {600, 60}), 44);
    rewardLabel->color = {1, 0.85f, 0.3f, 1};
    auto* get = AddButton(*mainWindow, "get_free_money", "Get", UILayout::At({0.5f, 1}, {0, -60}, {260, 70}));
    Localize(owner, get->label(), "get_free_money_btn");
    get->onClick += [this] { OnWatchVideoBtnClick(); };

    RewardWindow = window("free_coins_reward");
    Localize(owner, *AddLabel(*RewardWindow, "thanks", "Thank you!", UILayout::At({0.5f, 0}, {0, 80}, {600, 50}), 34),
             "thank_you");
    rewardLabelSuccess = AddLabel(*RewardWindow, "reward_success", "", UILayout::At({0.5f, 0}, {0, 160}, {600, 60}), 44);
    rewardLabelSuccess->color = {1, 0.85f, 0.3f, 1};
    RewardWindow->SetVisible(false);

    FailedLoadWindow = window("free_coins_failed");
    Localize(owner, *AddLabel(*FailedLoadWindow, "failed_to_load", "Failed to load video", UILayout::At({0.5f, 0.5f}, {0, 0}, {600, 60}), 32),
             "failed_to_load_video");
    FailedLoadWindow->SetVisible(false);
}

void FreeMoneyScreen::Start() { StartRoutine(SubscribeNextFrame()); }

engine::Routine FreeMoneyScreen::SubscribeNextFrame() {
    co_await engine::NextFrame();
    events_.Add(*AdsController::RewardedVideoFinished, [this] { OnVideoWatched(); });
    events_.Add(*AdsController::RewardedVideoFailed, [this] { OnVideoFailed(); });
    events_.Add(*LocalStore::CurrencyBalanceChanged, [this](int) { ShowBalance(); });
    ShowBalance();
    // rewardCoins is read once for both labels: 5 gives "+5". A change after this frame would
    // alter the payment but not the shown text.
    rewardLabel->text = "+" + std::to_string(rewardCoins);
    rewardLabelSuccess->text = "+" + std::to_string(rewardCoins);
}

void FreeMoneyScreen::OnDestroy() { events_.Clear(); }

// A negative balance is shown as 0.
void FreeMoneyScreen::ShowBalance() { balanceLabel->text = std::to_string(std::max(LocalStore::currencyBalance(), 0)); }

void FreeMoneyScreen::OnWatchVideoBtnClick() {
    AdsController* ads = AdsController::instance.get();
    if (!ads) return OnVideoFailed();
    // Set before the call, so that an answer raised inside ShowRewardedVideo already finds the
    // request noted.
    videoRequested_ = true;
    ads->ShowRewardedVideo(0);
}

void FreeMoneyScreen::OnVideoWatched() {
    // The finished event does not say who asked for the video, so without a request of this
    // screen's own it is ignored. Clearing the flag before paying makes a repeated event pay
    // nothing.
    if (!videoRequested_) return;
    videoRequested_ = false;
    RewardWindow->SetVisible(true);
    LocalStore::GiveMoney(rewardCoins);
    mainWindow->SetVisible(false);
    Invoke([this] {
        RewardWindow->SetVisible(false);
        ShowMainWindow();
    }, kPanelSeconds);
}

void FreeMoneyScreen::OnVideoFailed() {
    // A finish that arrives after the failure then pays nothing.
    videoRequested_ = false;
    mainWindow->SetVisible(false);
    FailedLoadWindow->SetVisible(true);
    Invoke([this] {
        FailedLoadWindow->SetVisible(false);
        ShowMainWindow();
    }, kPanelSeconds);
}

void FreeMoneyScreen::ShowMainWindow() { mainWindow->SetVisible(true); }

}  // namespace game
