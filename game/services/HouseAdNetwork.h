#pragma once
#include <set>
#include <string>

#include "game/services/VideoAdNetwork.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace game {

// The game's own ad network: a full-screen panel advertising the game's community page with
// a countdown. When the countdown ends the video counts as watched; the close button ends it
// early (not watched). Nothing leaves the machine. A failure mode makes it fail on purpose
// so the failure paths can be played and tested.
class HouseAdNetwork : public IVideoAdNetwork {
public:
    enum class FailMode { None, Initialization, Show };

    double videoSeconds = 5;
    FailMode failMode = FailMode::None;

    // Builds the panel under `parent` (hidden until a video shows). Without a panel the
    // network still runs, headless.
    void BuildPanel(engine::Panel& parent);

    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode, IVideoAdListener& listener) override;
    void Load(const std::string& unitId, IVideoAdListener& listener) override;
    void Show(const std::string& unitId, bool personalised, IVideoAdListener& listener) override;
    void Tick(double deltaSeconds) override;

    // What the panel does next, for the player's close button and for scripts and tests.
    void Complete();  // the video reaches its end
    void Close();     // closed before the end
    void Fail();      // the video breaks off with an error
    // A network may report a completion more than once; this repeats the last one.
    void RepeatLastCompletion();

    bool showing() const { return !showingUnit_.empty(); }
    const std::string& showingUnit() const { return showingUnit_; }
    bool lastShowPersonalised() const { return lastPersonalised_; }
    engine::Panel* panel() const { return panel_; }

private:
    void End();
    bool initialized_ = false;
    std::set<std::string> loaded_;
    std::string showingUnit_;
    std::string lastCompletedUnit_;
    double remaining_ = 0;
    bool lastPersonalised_ = false;
    IVideoAdListener* listener_ = nullptr;  // the adapter that owns this network
    engine::Panel* panel_ = nullptr;
    engine::Label* countdown_ = nullptr;
};

}  // namespace game
