/*
 * Builds one player's row out of an icon, a name and number labels inside a panel it is given, and
 * writes a character's counters into it. The row keeps only Refs to these widgets, and the setters
 * test them before use, so a column that was not made is skipped. HighlightAsSelf and ResetLook
 * recolour the same background and labels, one undoing the other.
 */
#include "game/hud/TeamPlayerRowFinal.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Utf8.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"

namespace game {

namespace {

constexpr glm::vec4 kRowColor{0.14f, 0.16f, 0.2f, 1};
constexpr glm::vec4 kText{1, 1, 1, 1};
constexpr glm::vec4 kSelfText{1, 0.93f, 0.55f, 1};

// A number column: `x` is its right edge as a fraction of the row.
engine::Label* Column(engine::Panel& row, const std::string& id, float from, float to) {
    auto* l = row.Add<engine::Label>(id, "0");
    // The edges are fractions of the row's width and the offsets are zero, so the column stretches
    // with the row.
    l->layout = {{from, 0}, {to, 1}, {0, 0}, {0, 0}, {0, 0}};
    l->fontSize = 20;
    l->verbatim = true;
    return l;
}

}  // namespace

// Walks whole UTF-8 sequences, so a multi-byte character is kept or dropped as one. The cut comes
// after the filtering, so dropped characters don't use up the limit: "A", a newline, "BC" with max
// 2 gives "AB".
std::string PlainName(const std::string& name, size_t max) {
    std::string clean;
    for (size_t i = 0; i < name.size();) {
        const size_t n = engine::utf8::SequenceLength(name, i);
        const char32_t c = engine::utf8::DecodeAt(name, i);
        if (c >= 0x20 && c != 0x7f) clean.append(name, i, n);
        i += n;
    }
    return std::string(engine::utf8::Truncate(clean, max));
}

TeamPlayerRowFinal::TeamPlayerRowFinal(engine::Panel& row, Columns columns) {
    row.color = kRowColor;
    background_ = &row;
    auto* icon = row.Add<engine::Image>("icon");
    // The icon takes 4 to 32 across, and its height is the row's less 8, leaving 4 above and
    // below.
    icon->layout = {{0, 0}, {0, 1}, {0, 0}, {4, 4}, {28, -8}};
    icon->color = {0.4f, 0.45f, 0.55f, 1};
    playerIcon_ = icon;
    auto* name = row.Add<engine::Label>("name", "");
    // Starts 38 in, clear of the icon, and is narrowed by the same 38, so the name still ends at
    // 0.46, where the kills begin.
    name->layout = {{0, 0}, {0.46f, 1}, {0, 0}, {38, 0}, {-38, 0}};
    name->alignment = engine::TextAlignment::MiddleLeft;
    name->fontSize = 20;
    name->verbatim = true;
    playerName_ = name;
    kills_ = Column(row, "kills", 0.46f, 0.59f);
    killAssists_ = Column(row, "assists", 0.59f, 0.72f);
    // A column left out keeps its Ref empty, which is what the setters and colour loops test for.
    // The other columns don't move to fill the space.
    if (columns.deaths) deaths_ = Column(row, "deaths", 0.72f, 0.85f);
    if (columns.score) score_ = Column(row, "score", 0.85f, 1);
}

engine::Panel* TeamPlayerRowFinal::panel() const { return background_.get(); }

// Takes a snapshot: counters that change later don't reach the row until this is called again.
void TeamPlayerRowFinal::SetPlayer(CharacterMotor& p) {
    player = &p;
    SetName(p.playerName());
    SetKills(p.scoring().fragsCount);
    SetKillAssists(p.scoring().killAssistsCount);
    SetDeaths(p.scoring().deathCount);
    SetScore(p.scoring().score);
}

void TeamPlayerRowFinal::SetName(const std::string& name) {
    if (auto* l = playerName_.get()) l->text = PlainName(name);
}
void TeamPlayerRowFinal::SetKills(int n) {
    if (auto* l = kills_.get()) l->text = std::to_string(n);
}
void TeamPlayerRowFinal::SetKillAssists(int n) {
    if (auto* l = killAssists_.get()) l->text = std::to_string(n);
}
void TeamPlayerRowFinal::SetDeaths(int n) {
    if (auto* l = deaths_.get()) l->text = std::to_string(n);
}
void TeamPlayerRowFinal::SetScore(int n) {
    if (auto* l = score_.get()) l->text = std::to_string(n);
}
void TeamPlayerRowFinal::SetIcon(const std::string& picture) {
    if (auto* i = playerIcon_.get()) i->picture = picture;
}

void TeamPlayerRowFinal::HighlightAsSelf() {
    // Darkens the highlight colour to 0.55 of its value and keeps alpha at 1; the default red of
    // 0.85 becomes about 0.47.
    if (auto* b = background_.get()) b->color = highlightColor * glm::vec4(0.55f, 0.55f, 0.55f, 1);
    for (auto* l : {playerName_.get(), kills_.get(), killAssists_.get(), deaths_.get(), score_.get()})
        if (l) l->color = kSelfText;
}

// Restores colours and lets go of the player, but the texts and icon stay until the setters
// replace them.
void TeamPlayerRowFinal::ResetLook() {
    if (auto* b = background_.get()) b->color = kRowColor;
    for (auto* l : {playerName_.get(), kills_.get(), killAssists_.get(), deaths_.get(), score_.get()})
        if (l) l->color = kText;
    player.reset();
}

}  // namespace game
