/*
 * Fills a window with one row per character at the moment it is opened. Opening sorts the
 * controller's player registry by kills, clears the old rows, then builds each new row twice: as
 * data in rows_ and as a panel in one of three lists. Nothing updates the rows while the window
 * stays open, so new scores appear at the next opening. Build and Awake must both have run before
 * ShowPlayersList.
 */
#include "game/hud/PlayersListWidget.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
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

engine::ScrollList* List(engine::Panel& w, const char* id, UILayout layout) {
    auto* l = w.Add<engine::ScrollList>(id);
    l->layout = layout;
    l->rowHeight = 34;
    l->spacing = 4;
    return l;
}

// The name stops 80 short of the right edge, which is the score's width of 70 plus its margin of
// 10, so a long name does not run under the number.
void AddRow(engine::ScrollList& list, const PlayersListWidget::Row& r) {
    auto* row = list.AddRow<engine::Panel>();
    row->color = r.mine ? kHighlight : glm::vec4(0.14f, 0.16f, 0.2f, 1);
    auto* name = row->Add<engine::Label>("name", r.name);
    name->layout = UILayout::Fill(10, 0, 80, 0);
    name->alignment = engine::TextAlignment::MiddleLeft;
    name->fontSize = 20;
    name->verbatim = true;
    auto* score = row->Add<engine::Label>("score", std::to_string(r.score));
    score->layout = {{1, 0}, {1, 1}, {1, 0}, {-10, 0}, {70, 0}};
    score->alignment = engine::TextAlignment::MiddleRight;
    score->fontSize = 20;
    score->verbatim = true;
}

}  // namespace

void PlayersListWidget::Awake() { match_ = &MatchContext::Of(app()); }

void PlayersListWidget::Build(engine::Panel& parent) {
    engine::Panel* w = MenuWidgets::AddWindow(parent, "players_list", UILayout::At({0.5f, 0.5f}, {0, 0}, {900, 520}));
    window_ = w;
    MenuWidgets::Localize(gameObject(), *MenuWidgets::AddLabel(*w, "players_list_title", "Players", UILayout::At({0.5f, 0}, {0, 20}, {500, 46}), 32),
                          "hud_players");
    // The single list lies across the two team lists, so ShowPlayersList shows either it or the
    // pair. The pair fits the 900-wide window with a gap of 20: the left list ends at 30 + 410 =
    // 440 and the right one starts at 900 - 30 - 410 = 460.
    total_ = List(*w, "players_total", UILayout::At({0.5f, 0}, {0, 84}, {560, 340}));
    myTeam_ = List(*w, "players_my_team", UILayout::At({0, 0}, {30, 84}, {410, 340}));
    enemy_ = List(*w, "players_enemies", UILayout::At({1, 0}, {-30, 84}, {410, 340}));
    auto* close = MenuWidgets::AddButton(*w, "players_list_close", "Close", UILayout::At({0.5f, 1}, {0, -24}, {240, 56}));
    MenuWidgets::Localize(gameObject(), close->label(), "hud_close");
    close->onClick += [this] { Close(); };
}

bool PlayersListWidget::shown() const { return window_ && window_->visible(); }

void PlayersListWidget::Toggle() {
    if (shown()) Close();
    else ShowPlayersList();
}

void PlayersListWidget::Close() {
    if (auto* w = window_.get()) w->SetVisible(false);
}

void PlayersListWidget::ShowPlayersList() {
    GameController* gc = match_->controller();
    engine::Panel* w = window_.get();
    // Without a controller or a window nothing changes, and rows() keeps what the last opening
    // left.
    if (!gc || !w) return;
    const bool teams = match_->mode() == GameMode::TeamFight;
    total_->SetVisible(!teams);
    myTeam_->SetVisible(teams);
    enemy_->SetVisible(teams);
    w->SetVisible(true);
    w->SetAsLastSibling();
    // All three lists are emptied, also those not in use, so that neither a reopening nor a change
    // of mode leaves old rows behind.
    total_->ClearRows();
    myTeam_->ClearRows();
    enemy_->ClearRows();
    rows_.clear();
    // The registry itself is put in order of kills.
    std::stable_sort(gc->OtherPlayers.begin(), gc->OtherPlayers.end(), [](const PlayerRef& a, const PlayerRef& b) {
        CharacterMotor* x = AsCharacter(a.get());
        CharacterMotor* y = AsCharacter(b.get());
        // An entry that is no character counts as -1 and goes below a player with 0 kills: 3,
        // none, 0 becomes 3, 0, none. Equal counts keep their earlier order, so tied players do
        // not swap places between openings.
        const int fx = x ? x->scoring().fragsCount : -1, fy = y ? y->scoring().fragsCount : -1;
        return fx > fy;
    });
    CharacterMotor* self = OurCharacter(gc);
    // Sorting is by kills but the number in the row is the score, so a row can stand above one
    // with more points.
    for (CharacterMotor* c : RoomCharacters(gc)) {
        Row r{PlainName(c->playerName()), c->scoring().score, c == self, c->team == TeamID::TeamA};
        rows_.push_back(r);
        if (!teams) AddRow(*total_, r);
        else AddRow(r.myTeam ? *myTeam_ : *enemy_, r);
    }
}

}  // namespace game
