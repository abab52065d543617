#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/hud/ResultsTable.h"
#include "game/hud/TeamPlayerRowFinal.h"

namespace game {

// The team results table of the objective game types (capture the flag, plant the bomb):
// the window slides in from below, rows come from a pool, and what it says (winner,
// rewards) is the game type's: `viewLogic` runs on each show, calling AnimateShow() first
// and FillTables() once the winner and the reward are set. Without one it shows the team
// scores' winner and no reward.
class CaptureFlagFinalTable : public ResultsTable {
public:
    static constexpr float kSlideFrom = 1200;
    static constexpr double kSlideSeconds = 0.7;

    std::function<void(CaptureFlagFinalTable&)> viewLogic;
    TeamID WinnerTeam = TeamID::None;

    void ShowTable() override;
    void HideTable() override;
    void Update() override;
    virtual void DoViewLogic();
    void AnimateShow();
    void FillTables();
    // The reward line (and its payment, once per period end).
    void SetReward(Reward reward) { ShowReward(reward, false); }
    void ShowWinner(TeamID winner);
    // The points the team score texts show (the game type's own: cases, rounds).
    void SetTeamPoints(int teamA, int teamB) {
        results_.teamScores = {int16_t(teamA), int16_t(teamB)};
    }

    size_t pooledRows() const { return pool_.size(); }
    size_t rowsMade() const { return made_; }

protected:
    const char* windowId() const override { return "capture_flag_table"; }
    void Build(engine::Panel& window) override;

private:
    std::unique_ptr<TeamPlayerRowFinal> TakeRow(engine::ScrollList& list);
    engine::Ref<engine::ScrollList> teamA_, teamB_;
    engine::Ref<engine::Label> win_, defeat_, scoreA_, scoreB_;
    std::vector<std::unique_ptr<TeamPlayerRowFinal>> rows_, pool_;
    size_t made_ = 0;
    double slideAt_ = -1;
};

}  // namespace game
