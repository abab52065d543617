#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/hud/ResultsTable.h"
#include "game/hud/TeamPlayerRowFinal.h"

namespace engine {
class ScrollList;
}

namespace game {

// A player's row in the battle-royale tables: the team row (name, kills, assists, deaths)
// with a mark that tells whether the player still lives.
class BattleRoyaleRowFinale : public TeamPlayerRowFinal {
public:
    static constexpr glm::vec4 kAliveColor{0.35f, 0.85f, 0.4f, 1}, kDeadColor{0.55f, 0.16f, 0.14f, 1};

    explicit BattleRoyaleRowFinale(engine::Panel& row);
    void SetPlayer(CharacterMotor& player) override;  // the team row's, then the mark
    void SetAlive(bool alive);
    bool alive() const { return alive_; }

private:
    engine::Ref<engine::Image> aliveStateIcon_;
    bool alive_ = true;
};

// The rows of a battle-royale table made afresh: every registered character by kills, most
// first, each in the list `listOf` gives it, ours highlighted; what they show goes into
// `shown` in the same order.
void FillBattleRoyaleRows(const MatchContext& match, std::vector<std::unique_ptr<BattleRoyaleRowFinale>>& rows,
                          const std::vector<engine::ScrollList*>& lists,
                          const std::function<engine::ScrollList*(CharacterMotor&)>& listOf,
                          std::vector<ResultRow>& shown);

// The column captions of those rows.
const std::vector<ResultsTable::Header>& BattleRoyaleHeaders();

}  // namespace game
