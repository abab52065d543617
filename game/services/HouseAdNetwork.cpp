#include "game/services/HouseAdNetwork.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

namespace game {

void HouseAdNetwork::BuildPanel(engine::Panel& parent) {
    panel_ = parent.Add<engine::Panel>("house_ad");
    panel_->layout = engine::UILayout::Fill(0, 0, 0, 0);
    panel_->color = {0.05f, 0.07f, 0.12f, 1};
    // Taps on the ad land here, never on the menu under it.
    auto* blocker = panel_->Add<engine::Button>("house_ad_blocker");
    blocker->layout = engine::UILayout::Fill(0, 0, 0, 0);
    // Fully transparent, so it catches taps without covering the panel's colour.
    blocker->color = {0, 0, 0, 0};
    auto* title = panel_->Add<engine::Label>("house_ad_title", "ARENA");
    title->layout = engine::UILayout::At({0.5f, 0.5f}, {0, -120}, {900, 110});
    title->fontSize = 90;
    auto* line = panel_->Add<engine::Label>("house_ad_text", "Build, drive and fight with your friends");
    line->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {900, 50});
    line->fontSize = 32;
    countdown_ = panel_->Add<engine::Label>("house_ad_countdown", "");
    countdown_->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 100}, {600, 60});
    countdown_->fontSize = 48;
    countdown_->color = {0.8f, 0.85f, 0.9f, 1};
    auto* close = panel_->Add<engine::Button>("house_ad_close", "X");
    close->layout = engine::UILayout::At({1, 0}, {-50, 50}, {64, 64});
    close->onClick += [this] { Close(); };
    panel_->SetVisible(false);
}

void HouseAdNetwork::Initialize(const std::string&, bool, IVideoAdListener& listener) {
    if (failMode == FailMode::Initialization) {
        listener.OnInitializationFailed("house network set to fail");
        return;
    }
    initialized_ = true;
    listener.OnInitializationComplete();
}

void HouseAdNetwork::Load(const std::string& unitId, IVideoAdListener& listener) {
    if (!initialized_) {
        listener.OnAdFailedToLoad(unitId, "not initialised");
        return;
    }
    // A set, so loading the same unit twice still allows one show.
    loaded_.insert(unitId);
    listener.OnAdLoaded(unitId);
}

// Every refusal comes before any state changes: a running show goes on, and a unit refused while
// loaded can be shown later without another Load.
void HouseAdNetwork::Show(const std::string& unitId, bool personalised, IVideoAdListener& listener) {
    if (!initialized_) return listener.OnShowFailure(unitId, "not initialised");
    if (showing()) return listener.OnShowFailure(unitId, "another video is on show");
    if (!loaded_.count(unitId)) return listener.OnShowFailure(unitId, "not loaded");
    if (failMode == FailMode::Show) return listener.OnShowFailure(unitId, "house network set to fail");
    loaded_.erase(unitId);  // each load serves one show
    showingUnit_ = unitId;
    lastPersonalised_ = personalised;
    remaining_ = videoSeconds;
    // Kept after the show ends, because RepeatLastCompletion uses it too, so the listener must
    // outlive those calls.
    listener_ = &listener;
    if (panel_) panel_->SetVisible(true);
    // Takes no time off but writes the first number, so the panel does not open with the text of
    // the previous show.
    Tick(0);
    listener.OnShowStart(unitId);
}

void HouseAdNetwork::Tick(double deltaSeconds) {
    if (!showing()) return;
    remaining_ -= deltaSeconds;
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; a step past the end is held at 0.
    if (countdown_) countdown_->text = std::to_string(static_cast<int>(std::ceil(std::max(remaining_, 0.0))));
    if (remaining_ <= 0) Complete();
}

// Clears the show without telling the listener; the callers do that afterwards.
void HouseAdNetwork::End() {
    showingUnit_.clear();
    if (panel_) panel_->SetVisible(false);
}

void HouseAdNetwork::Complete() {
    if (!showing()) return;
    // Copied because End clears showingUnit_. End runs before the callback so that the listener
    // can start the next show from inside it; Close and Fail keep the same order.
    const std::string unit = showingUnit_;
    End();
    lastCompletedUnit_ = unit;
    listener_->OnShowComplete(unit, true);
}

void HouseAdNetwork::Close() {
    if (!showing()) return;
    const std::string unit = showingUnit_;
    End();
    // Reported as not watched, and lastCompletedUnit_ is left alone, so this ending is never
    // repeated as a completion.
    listener_->OnShowComplete(unit, false);
}

void HouseAdNetwork::Fail() {
    if (!showing()) return;
    const std::string unit = showingUnit_;
    End();
    listener_->OnShowFailure(unit, "video broke off");
}

void HouseAdNetwork::RepeatLastCompletion() {
    // Leaves the show state untouched, and does nothing until some show has run to its end.
    if (listener_ && !lastCompletedUnit_.empty()) listener_->OnShowComplete(lastCompletedUnit_, true);
}

}  // namespace game
