/*
 * Builds the free-for-all results in one pass. MakeTable collects the room's characters, ranks
 * them by kills, rebuilds all the rows and, if we are among them, shows our reward. The same
 * ranking fills results_.rows, so the stored results match the order on screen.
 */
#include "game/hud/FinalTable.h"

#include <algorithm>

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/character/Characters.h"
#include "game/hud/TeamPlayerRowFinal.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

namespace {

constexpr glm::vec4 kHighlight{0.47f, 0.34f, 0.07f, 1};

// `from` and `to` are fractions of the row's width and must match the header columns in Build,
// such as 0.8 to 1 for the reward.
engine::Label* Cell(engine::Panel& row, const char* id, std::string text, float from, float to,
                    engine::TextAlignment align = engine::TextAlignment::MiddleCenter) {
    auto* l = row.Add<engine::Label>(id, std::move(text));
    l->layout = {{from, 0}, {to, 1}, {0, 0}, {8, 0}, {-16, 0}};
    l->fontSize = 20;
    l->verbatim = true;
    l->alignment = align;
    return l;
}

}  // namespace

void FinalTable::Build(engine::Panel& w) {
    won_ = AddCaption(w, "final_table_title", "hud_results", "Results", UILayout::At({0.5f, 0}, {0, 40}, {600, 56}), 40);
    scrollContent_ = AddList(w, "final_table_rows", UILayout::At({0, 0}, {40, 140}, {680, 300}),
                             {{"hud_place", "#", 0.0f, 0.12f},
                              {"player_name", "Player", 0.12f, 0.6f},
                              {"frags", "Kills", 0.6f, 0.8f},
                              {"reward", "Reward", 0.8f, 1.0f}});
}

void FinalTable::MakeTable() {
    GameController* gc = match_->controller();
    Open();
    CharacterMotor* self = OurCharacter(gc);
    std::vector<PlayerStruct> players;
    results_ = {};
    results_.type = GameMode::PvP;
    std::vector<CharacterMotor*> characters = RoomCharacters(gc);
    // Kept parallel to `characters`: the same index means the same person in both, which RowOf
    // depends on below.
    for (CharacterMotor* c : characters)
        players.push_back({PlainName(c->playerName()), c->scoring().fragsCount, c == self});
    std::vector<size_t> order(players.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices and leaves both vectors alone. Kills of 2, 5 and 5 give the order 1, 2, 0,
    // with the tie kept in room order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return players[a].frags > players[b].frags; });

    engine::ScrollList* list = scrollContent_.get();
    list->ClearRows();
    // Places count from 1, so 0 means that we are not in the table.
    place = 0;
    Reward mine;
    for (size_t i = 0; i < order.size(); ++i) {
        const PlayerStruct& p = players[order[i]];
        auto* row = list->AddRow<engine::Panel>();
        row->color = p.IsMine ? kHighlight : glm::vec4(0.14f, 0.16f, 0.2f, 1);
        Cell(*row, "order", std::to_string(i + 1), 0, 0.12f);
        Cell(*row, "name", p.name, 0.12f, 0.6f, engine::TextAlignment::MiddleLeft);
        Cell(*row, "frags", std::to_string(p.frags), 0.6f, 0.8f);
        // One more than the kills, so 4 kills show 5. Our own payment is computed separately by
        // MatchRewards::FreeForAll.
        Cell(*row, "reward", std::to_string(p.frags + 1), 0.8f, 1);
        results_.rows.push_back(RowOf(*characters[order[i]], p.IsMine));
        if (p.IsMine) {
            place = int(i + 1);
            mine = MatchRewards::FreeForAll(p.frags);
        }
    }
    if (place > 0) results_.winner = TeamID::None;
    // Skipped when we have no row, as `mine` would still be empty; the second argument is true
    // only for first place.
    if (place > 0) ShowReward(mine, place == 1);
}

}  // namespace game
