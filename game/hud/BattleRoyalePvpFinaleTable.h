#pragma once
#include <string>

#include "game/hud/BattleRoyaleTable.h"

namespace game {

// The solo battle-royale results: every player by kills with a mark for the living. It
// opens for us when our character falls (and then follows every kill, departure and score
// change), and at the end of the fight with the winner's name ("O_o" for nobody) and our
// reward. There is no way back into the fight: only the menu.
class BattleRoyalePvpFinaleTable : public BattleRoyaleTable {
public:
    static constexpr double kFallDelay = 1.2, kFallGrow = 0.3, kEndGrowAfterFall = 3.3, kEndDelay = 0.3,
                            kEndGrow = 0.3;

    void Start() override {
        FollowFight(GameMode::BattleRoyalePvP);
        PlaceMenuButton(true);
    }
    void ShowTable() override;  // as it is now

    bool winnerShown() const;
    std::string winnerName() const;

protected:
    const char* windowId() const override { return "br_pvp_table"; }
    void Build(engine::Panel& window) override;
    void OnKilled(MatchPlayer* player) override;
    void OnOutcome(const ModeOutcome& outcome) override;
    void Refresh() override;

private:
    engine::Ref<engine::Panel> winnerPanel_;
    engine::Ref<engine::Label> winnerNameText_, matchFinishedText_;
    engine::Ref<engine::ScrollList> listContainer_;
};

}  // namespace game
