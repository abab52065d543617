#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"
#include "engine/core/Tweens.h"
#include "game/match/TeamID.h"

namespace engine {
class Label;
class Panel;
class Slider;
}  // namespace engine

namespace game {

// The plant-the-bomb panel of the HUD: "waiting for players" until the first round, each
// side's task at a round's start (3.5 s), who won the round, "deliver
// the bomb" while we carry it, "the bomb is planted" with the seconds to the blast, and
// the defuse's progress while someone defuses.
class PlantBombWidget : public engine::Component {
public:
    static constexpr double kInstructionsSeconds = 3.5, kRoundWinHold = 3.16, kSlide = 0.3;
    static constexpr float kSlideFrom = 1080, kDefuseSlide = 500;

    void Build(engine::Panel& parent);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool waitingShown() const;
    std::string instructionsShown() const;  // "attack", "defend" or ""
    std::string roundWinShown() const;      // "TeamA", "TeamB" or ""
    bool deliverShown() const;
    std::string blastText() const;   // seconds to the blast while planted, "" otherwise
    std::string defuseText() const;  // "{0}%" while someone defuses, "" otherwise

private:
    void ShowInstructions();
    void ShowRoundWin(TeamID winner);

    engine::Ref<engine::Panel> box_, waiting_, attack_, defend_, teamAWin_, teamBWin_, deliver_, planted_, defuse_;
    engine::Ref<engine::Label> blast_, defusePercent_;
    engine::Ref<engine::Slider> defuseSlider_;
    engine::TweenId instructionsAnim_ = 0, roundWinAnim_ = 0;
    engine::EventSubscriptions events_;
};

}  // namespace game
