#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UILayout.h"
#include "game/hud/MatchRewards.h"
#include "game/match/GameMode.h"
#include "game/match/TeamID.h"

namespace engine {
class Button;
class Label;
class Panel;
class ScrollList;
class Selectable;
class UIElement;
}  // namespace engine

namespace game {

class CharacterMotor;
class MatchContext;

// What a results table showed when it opened: the values of the period that just ended,
// kept as they were after the counters are reset for the next one.
struct ResultRow {
    std::string name;
    TeamID team = TeamID::None;
    int frags = 0, assists = 0, deaths = 0, score = 0;
    bool mine = false;
    bool alive = true;  // battle royale: still in the fight
};
struct ShownResults {
    GameMode type = GameMode::TeamFight;
    TeamID winner = TeamID::None;
    std::string winnerName;  // solo battle royale: the last one standing, "O_o" for nobody
    TeamsScores teamScores;
    std::vector<ResultRow> rows;  // in the table's order
    Reward reward;
};

// The common part of the results tables shown at a period's end over the hidden HUD: the
// window, a lock over everything behind it, the reward line and the two buttons, "play
// again" (`play_again`: back into the running period) and "menu" (`menu`: leave the room).
// The reward is paid into the profile once per period end, however often the table shows.
class ResultsTable : public engine::Component {
public:
    void Awake() override;

    virtual void ShowTable() = 0;
    virtual void HideTable();
    bool shown() const;
    const ShownResults& results() const { return results_; }

    void OnPlayAgain();
    void OnLoadMenu();

    // A column caption over a row list: key, English text, the column's span (0..1).
    struct Header {
        const char* key;
        const char* english;
        float from, to;
    };

    // The period end the next ShowTable belongs to (the in-game window counts them).
    int32_t periodEnd = 0;
    const RewardLedger& ledger() const { return ledger_; }

    static ResultRow RowOf(CharacterMotor& c, bool mine);

protected:
    // The window's id, its size; the table builds the rest in window().
    virtual const char* windowId() const = 0;
    virtual glm::vec2 windowSize() const { return {1040, 640}; }
    virtual void Build(engine::Panel& window) = 0;

    engine::Panel* window() const { return window_.get(); }
    void Open();                   // the lock, the window
    void ShowReward(Reward reward, bool countWin);  // the reward line; pays once per period end
    void ShowRewardLine(Reward reward);  // the reward line only: what is paid, is paid elsewhere
    void ShowPlayAgain(bool shown);      // the "play again" button (no way back into battle royale)
    void PlaceMenuButton(bool middle);   // alone in the middle, or beside the button on its left
    // A row list with a header line of the given captions just above it.
    engine::ScrollList* AddList(engine::Panel& window, const std::string& id, engine::UILayout layout,
                                const std::vector<Header>& headers);
    engine::Label* AddCaption(engine::UIElement& parent, const std::string& id, const char* key, const char* english,
                              engine::UILayout layout, float fontSize = 24);

    ShownResults results_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake

private:
    engine::Ref<engine::Selectable> lock_;
    engine::Ref<engine::Panel> window_;
    engine::Ref<engine::Label> coins_, exp_;
    engine::Ref<engine::Button> playAgain_, menu_;
    RewardLedger ledger_;
};

}  // namespace game
