/*
 * Holds what the end-of-period result tables have in common: the window with its input lock, the
 * reward line, the two buttons, and helpers for lists and rows. Awake creates the frame, lets
 * Build add the table itself, then puts the reward and buttons at the bottom. Open and HideTable
 * always switch the lock and the window together, so the lock never outlasts the table.
 */
#include "game/hud/ResultsTable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/hud/TeamPlayerRowFinal.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

void ResultsTable::Awake() {
    match_ = &MatchContext::Of(app());
    auto* view = GetComponent<engine::UIView>();
    // A view already on this object is reused, so the table joins that panel instead of opening a
    // second one.
    if (!view) view = gameObject().AddComponent<engine::UIView>("GameWindow");
    engine::Panel& host = view->panel();
    // Presses anywhere but on the table land here and go nowhere.
    auto* lock = host.Add<engine::Selectable>(std::string(windowId()) + "_lock");
    lock->layout = UILayout::Fill();
    lock->SetVisible(false);
    lock_ = lock;
    engine::Panel* w = MenuWidgets::AddWindow(host, windowId(), UILayout::At({0.5f, 0.5f}, {0, 0}, windowSize()));
    w->mayOverlap = false;
    window_ = w;
    // The reward labels and buttons do not exist yet while Build runs. ShowRewardLine,
    // ShowPlayAgain and PlaceMenuButton would find empty references there and leave the screen as
    // it is.
    Build(*w);

    const glm::vec2 size = windowSize();
    AddCaption(*w, std::string(windowId()) + "_reward_caption", "reward", "Reward",
               UILayout::At({0.5f, 1}, {-250, -150}, {160, 40}), 24)->alignment = engine::TextAlignment::MiddleLeft;
    auto* coins = MenuWidgets::AddLabel(*w, std::string(windowId()) + "_coins", "0", UILayout::At({0.5f, 1}, {-130, -150}, {60, 40}), 26);
    coins->verbatim = true;
    coins->alignment = engine::TextAlignment::MiddleRight;
    coins_ = coins;
    AddCaption(*w, std::string(windowId()) + "_coins_caption", "coins", "coins",
               UILayout::At({0.5f, 1}, {-30, -150}, {120, 40}))->alignment = engine::TextAlignment::MiddleLeft;
    auto* exp = MenuWidgets::AddLabel(*w, std::string(windowId()) + "_exp", "0", UILayout::At({0.5f, 1}, {90, -150}, {60, 40}), 26);
    exp->verbatim = true;
    exp->alignment = engine::TextAlignment::MiddleRight;
    exp_ = exp;
    AddCaption(*w, std::string(windowId()) + "_exp_caption", "exp", "exp",
               UILayout::At({0.5f, 1}, {190, -150}, {120, 40}))->alignment = engine::TextAlignment::MiddleLeft;

    // Centres at -150 and 150 with a width of 260 leave a gap of 40 between the two buttons.
    auto* again = MenuWidgets::AddButton(*w, "play_again", "Continue", UILayout::At({0.5f, 1}, {-150, -60}, {260, 64}));
    MenuWidgets::Localize(gameObject(), again->label(), "continue");
    again->onClick += [this] { OnPlayAgain(); };
    playAgain_ = again;
    auto* menu = MenuWidgets::AddButton(*w, "menu", "Menu", UILayout::At({0.5f, 1}, {150, -60}, {260, 64}));
    MenuWidgets::Localize(gameObject(), menu->label(), "menu");
    menu->onClick += [this] { OnLoadMenu(); };
    menu_ = menu;
    (void)size;
}

bool ResultsTable::shown() const { return window_ && window_->visible(); }

void ResultsTable::Open() {
    if (auto* l = lock_.get()) l->SetVisible(true);
    if (auto* w = window_.get()) {
        w->SetVisible(true);
        // Raised last so that the window lies over the full-screen lock; under it, its own buttons
        // would get no presses.
        w->SetAsLastSibling();
    }
}

void ResultsTable::HideTable() {
    if (auto* l = lock_.get()) l->SetVisible(false);
    if (auto* w = window_.get()) w->SetVisible(false);
}

// Displays the reward and also passes it to the ledger under periodEnd. To draw the figures again
// without crediting, use ShowRewardLine.
void ResultsTable::ShowReward(Reward reward, bool countWin) {
    ShowRewardLine(reward);
    ledger_.Credit(periodEnd, reward, countWin);
}

void ResultsTable::ShowRewardLine(Reward reward) {
    // Kept in results_ even when the labels are missing.
    results_.reward = reward;
    if (auto* l = coins_.get()) l->text = std::to_string(reward.coins);
    if (auto* l = exp_.get()) l->text = std::to_string(reward.exp);
}

void ResultsTable::ShowPlayAgain(bool shown) {
    if (auto* b = playAgain_.get()) b->SetVisible(shown);
}

// In the middle the button spans -130 to 130 and would cover part of the continue button, which
// spans -280 to -20. Pair `middle` with ShowPlayAgain(false); this method does not hide the other
// button itself.
void ResultsTable::PlaceMenuButton(bool middle) {
    if (auto* m = menu_.get()) m->layout.position.x = middle ? 0 : 150;
}

void ResultsTable::OnPlayAgain() {
    // The table closes before the controller acts, and closes even if there is none. OnLoadMenu,
    // by contrast, leaves it open.
    HideTable();
    if (GameController* gc = match_->controller()) gc->OnClickPlayAgain();
}

void ResultsTable::OnLoadMenu() {
    if (GameController* gc = match_->controller()) gc->GoToMainMenu();
}

// Returns the label so that a caller can adjust it further, as Awake does with the alignment.
engine::Label* ResultsTable::AddCaption(engine::UIElement& parent, const std::string& id, const char* key,
                                        const char* english, UILayout layout, float fontSize) {
    engine::Label* l = MenuWidgets::AddLabel(parent, id, english, layout, fontSize);
    MenuWidgets::Localize(gameObject(), *l, key);
    return l;
}

engine::ScrollList* ResultsTable::AddList(engine::Panel& window, const std::string& id, UILayout layout,
                                          const std::vector<Header>& headers) {
    auto* list = window.Add<engine::ScrollList>(id);
    list->layout = layout;
    list->rowHeight = 36;
    list->spacing = 4;
    // The header line just above the list, its columns where the rows have theirs.
    auto* head = window.Add<engine::Panel>(id + "_header");
    // Takes the list's anchors, pivot and width, so the two stay lined up. For a list hung from
    // its top at y 100, the header covers 66 to 96 and leaves a gap of 4.
    head->layout = {layout.anchorMin, layout.anchorMax, layout.pivot, layout.position - glm::vec2(0, 34), {layout.size.x, 30}};
    for (const Header& h : headers) {
        // `from` and `to` are fractions of the width: 0.5 to 0.75 in a list 400 wide covers 200 to
        // 300. The key is part of the label's id, so keys should differ within one list.
        engine::Label* l = AddCaption(*head, id + "_" + h.key, h.key, h.english, {{h.from, 0}, {h.to, 1}, {0, 0}, {0, 0}, {0, 0}}, 18);
        l->color = {0.75f, 0.8f, 0.9f, 1};
    }
    return list;
}

// Copies the figures as they are now, so later kills do not alter a row already made. Whether the
// row is ours is for the caller to say; it is not worked out from the character.
ResultRow ResultsTable::RowOf(CharacterMotor& c, bool mine) {
    ResultRow r;
    r.name = PlainName(c.playerName());
    r.team = c.team;
    r.frags = c.scoring().fragsCount;
    r.assists = c.scoring().killAssistsCount;
    r.deaths = c.scoring().deathCount;
    r.score = c.scoring().score;
    r.mine = mine;
    return r;
}

}  // namespace game
