#pragma once
#include <string>

#include "game/hud/BattleRoyaleTable.h"

namespace game {

// The team battle-royale results: both teams' players by kills with a mark for the
// living. It opens for us when our character falls, with the living count of each team and
// what our fall earned, and we may go back to watching the fight (`br_watch`) and return
// to it from the killer window; at the end it says who won (or the draw) and shows our
// totals with the bonus of the end.
class BattleRoyaleTeamsFinalTable : public BattleRoyaleTable {
public:
    static constexpr double kFallDelay = 2, kGrow = 0.3, kEndDelay = 0.18, kWatchShrink = 0.3;

    void Start() override;
    void ShowTable() override { Show(); }

    void OnWatchBtn();  // back to watching the fight through the killer window
    void Show();        // from the killer window: the table again

    int xp = 0, coins = 0;  // what the table shows: our fall's reward, then with the bonus
    std::string aliveCount() const;   // "A : B", while we watch the fight
    std::string resultText() const;   // the result caption shown, "" before the end

protected:
    const char* windowId() const override { return "br_teams_table"; }
    void Build(engine::Panel& window) override;
    void OnKilled(MatchPlayer* player) override;
    void OnOutcome(const ModeOutcome& outcome) override;
    void Refresh() override;

private:
    void HideResultTexts();

    engine::Ref<engine::Label> winText_, defeatText_, drawText_, bluesWon_, redsWon_, alivesCount_;
    engine::Ref<engine::ScrollList> blues_, reds_;
    engine::Ref<engine::Button> watchButton_;
};

}  // namespace game
