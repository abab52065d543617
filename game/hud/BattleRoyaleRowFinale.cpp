/*
 * Adds a living-or-dead mark to the team row and fills whole tables with such rows.
 * FillBattleRoyaleRows throws the old rows away, sorts the characters by kills, and makes for each
 * one a row on screen and a matching ResultRow. The caller owns both vectors, and the row objects
 * must be kept as long as the table uses them.
 */
#include "game/hud/BattleRoyaleRowFinale.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/character/Characters.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"

namespace game {

BattleRoyaleRowFinale::BattleRoyaleRowFinale(engine::Panel& row) : TeamPlayerRowFinal(row, Columns{true, false}) {
    auto* mark = row.Add<engine::Image>("alive_state");
    // Spans 0.85 to 1 of the row's width, the same as the "Alive" caption in BattleRoyaleHeaders;
    // move the two together.
    mark->layout = {{0.85f, 0}, {1, 1}, {0, 0}, {18, 8}, {-36, -16}};
    mark->color = kAliveColor;
    aliveStateIcon_ = mark;
}

void BattleRoyaleRowFinale::SetPlayer(CharacterMotor& p) {
    TeamPlayerRowFinal::SetPlayer(p);
    // The state at this moment: the mark does not follow the character until SetAlive or a new
    // fill.
    SetAlive(p.IsAlive());
}

void BattleRoyaleRowFinale::SetAlive(bool alive) {
    alive_ = alive;
    if (engine::Image* i = aliveStateIcon_.get()) i->color = alive ? kAliveColor : kDeadColor;
}

void FillBattleRoyaleRows(const MatchContext& match, std::vector<std::unique_ptr<BattleRoyaleRowFinale>>& rows,
                          const std::vector<engine::ScrollList*>& lists,
                          const std::function<engine::ScrollList*(CharacterMotor&)>& listOf,
                          std::vector<ResultRow>& shown) {
    // The row objects go before the panels they were built on.
    rows.clear();
    for (engine::ScrollList* list : lists)
        if (list) list->ClearRows();
    shown.clear();
    GameController* gc = match.controller();
    CharacterMotor* self = OurCharacter(gc);
    std::vector<CharacterMotor*> players = RoomCharacters(gc);
    // Stable, so equal kills keep the order RoomCharacters gave: A 2, B 5, C 2 becomes B, A, C and
    // does not shuffle between refreshes.
    std::stable_sort(players.begin(), players.end(), [](CharacterMotor* x, CharacterMotor* y) {
        return x->scoring().fragsCount > y->scoring().fragsCount;
    });
    for (CharacterMotor* c : players) {
        engine::ScrollList* list = listOf(*c);
        // A character without a list is left out of both `rows` and `shown`, so their indices keep
        // matching.
        if (!list) continue;
        auto row = std::make_unique<BattleRoyaleRowFinale>(*list->AddRow<engine::Panel>());
        row->SetPlayer(*c);
        if (c == self) row->HighlightAsSelf();
        ResultRow r = ResultsTable::RowOf(*c, c == self);
        r.alive = c->IsAlive();
        shown.push_back(r);
        rows.push_back(std::move(row));
    }
}

const std::vector<ResultsTable::Header>& BattleRoyaleHeaders() {
    // Built once and returned by reference. Each column starts where the previous one ends, from 0
    // to 1.
    static const std::vector<ResultsTable::Header> headers = {{"player_name", "Player", 0.0f, 0.46f},
                                                              {"frags", "Kills", 0.46f, 0.59f},
                                                              {"hud_assists", "Assists", 0.59f, 0.72f},
                                                              {"deaths", "Deaths", 0.72f, 0.85f},
                                                              {"br_alive", "Alive", 0.85f, 1.0f}};
    return headers;
}

}  // namespace game
