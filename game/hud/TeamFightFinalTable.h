#pragma once
#include <memory>
#include <vector>

#include "game/hud/ResultsTable.h"
#include "game/hud/TeamPlayerRowFinal.h"

namespace game {

// The team fight results: the winning team's caption (or the draw), both team scores, one
// list per team with every player's kills, assists, deaths and points (most points first),
// the local player's reward. Rebuilt each time it shows.
class TeamFightFinalTable : public ResultsTable {
public:
    static constexpr double kGrowSeconds = 0.9, kSettleSeconds = 0.23;

    void ShowTable() override;
    void Update() override;
    TeamID winnerTeam = TeamID::None;

protected:
    const char* windowId() const override { return "team_fight_table"; }
    void Build(engine::Panel& window) override;

private:
    engine::Ref<engine::ScrollList> teamA_, teamB_;
    engine::Ref<engine::Label> win_, defeat_, draw_, scoreA_, scoreB_;
    std::vector<std::unique_ptr<TeamPlayerRowFinal>> rows_;
    double shownAt_ = -1;
};

}  // namespace game
