/*
 * Checks how text is measured and fitted into boxes, and how a tree of placed elements is searched
 * for layout faults. The text tests go from single widths up to FitText, whose lines are measured
 * again with the same metrics. The layout tests build a tree through Place, then run CheckLayout
 * over the whole root or ask for hits at a point. Positions and sizes are chosen so that each
 * fault, or its absence, follows from simple sums on a canvas of 1280 by 720.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/Utf8.h"

using namespace engine;

namespace {

const TextMetrics& Metrics() { return TextMetrics::Default(); }

TEST(TextMetrics, MeasuresWithTheUiFontLatinAndCyrillic) {
    ASSERT_TRUE(Metrics().hasFont()) << "the font the window draws with: " << TextMetrics::kFontPath;
    const float m = Metrics().Width("m", 24), i = Metrics().Width("i", 24);
    // In a font of equal widths the two would match, so this fails if a fixed-width font is picked
    // up.
    EXPECT_GT(m, 2 * i) << "a proportional font";
    // The width of a text is the plain sum of its characters' widths, with no kerning between the
    // two.
    EXPECT_FLOAT_EQ(Metrics().Width("mi", 24), m + i);
    EXPECT_NEAR(Metrics().Width("mi", 48), 2 * (m + i), 1e-3) << "widths scale with the size";
    EXPECT_GT(Metrics().Width("Командный бой", 24), Metrics().Width("Team fight", 24));
}

// One text and box with the expected outcome: lines is the number of lines shown after wrapping
// and cutting, and shortened tells whether any text was dropped.
struct FitCase {
    const char* name;
    std::string text;
    glm::vec2 box;
    TextFitRules rules;
    size_t lines;
    bool shortened;
};

TEST(TextFit, NeverLeavesTheBoxAndSaysWhenItCut) {
    const std::string longRoom = "Очень длинное название комнаты для ночной игры";
    // The last case sets minFontScale to 1, which forbids shrinking, so at 24 only two lines fit
    // into a height of 50 and the rest must be cut. The case before it has the same width and a
    // height of 130, and holds the whole text in three lines. Designated initializers must follow
    // the order in which TextFitRules declares its fields.
    const FitCase cases[] = {
        {"fits as it is", "Team fight", {300, 40}, {}, 1, false},
        {"shrinks a little before cutting", "Battle royale: teams", {220, 40}, {}, 1, false},
        {"cut with an ellipsis", longRoom, {200, 30}, {}, 1, true},
        {"hard breaks kept", "Free \ncoins", {200, 60}, {}, 2, false},
        {"wraps between words", longRoom, {260, 130}, {.wrap = true}, 3, false},
        {"wrapped, too many lines: the last shown ends in …", longRoom, {260, 50}, {.wrap = true, .minFontScale = 1}, 2, true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FittedText f = FitText(c.text, 24, c.box, c.rules);
        EXPECT_EQ(f.lines.size(), c.lines);
        EXPECT_EQ(f.shortened, c.shortened);
        EXPECT_FALSE(f.overflows);
        // Half a pixel is allowed for rounding; a larger excess would be visible outside the box.
        EXPECT_LE(f.size.x, c.box.x + 0.5f);
        EXPECT_LE(f.size.y, c.box.y + 0.5f);
        // Shrinking stops at the smallest allowed scale; from there on text is cut instead.
        EXPECT_GE(f.fontSize, 24 * c.rules.minFontScale - 1e-3f);
        // Widths must belong to the final font size. A width kept from the first try at 24 would
        // fail here as soon as the text had been shrunk.
        for (const auto& line : f.lines) EXPECT_NEAR(line.width, Metrics().Width(line.text, f.fontSize), 1e-3);
        if (c.shortened) {
            // The ellipsis is compared as bytes at the very end, so the cut line has to be at
            // least as long as the ellipsis itself.
            const std::string& last = f.lines.back().text;
            EXPECT_EQ(last.substr(last.size() - kEllipsis.size()), kEllipsis) << last;
        }
    }
}

TEST(TextFit, ALogKeepsItsLastLinesAndATinyBoxOverflows) {
    // Four lines do not fit into a height of 45, and keepLastLines drops them from the front, so
    // the newest lines of a log stay in sight.
    const FittedText log = FitText("one\ntwo\nthree\nfour", 20, {200, 45}, {.keepLastLines = true});
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].text, "three");
    EXPECT_EQ(log.lines[1].text, "four");

    // When even the smallest allowed size does not fit, overflows is set, so a caller can tell
    // this from text that was merely cut.
    const FittedText tiny = FitText("Play", 24, {100, 8});
    EXPECT_TRUE(tiny.overflows) << "a box lower than the smallest line cannot hold it";
    EXPECT_TRUE(FitText("Play", 24, {3, 40}).overflows) << "narrower than an ellipsis";
}

// Members are built in this order and destroyed in reverse. scope and ui both refer to app, so app
// has to stay first.
struct LayoutCheckTest : testing::Test {
    App app{{.name = "layout"}};
    App::Scope scope{app};
    UIRoot& ui = UIRoot::Of(app);

    template <class T, class... A>
    T* Place(UIElement& parent, glm::vec2 topLeft, glm::vec2 size, A&&... args) {
        T* e = parent.Add<T>(std::forward<A>(args)...);
        // The anchor {0, 0} is the parent's top-left corner, so topLeft is an offset within the
        // parent and not a place on the canvas.
        e->layout = UILayout::At({0, 0}, topLeft, size);
        return e;
    }
    // The check runs afresh on each call, so changes made since the last call count.
    std::vector<LayoutFault> Faults() { return CheckLayout(ui.root()); }
    // An overlap names two elements, and a test should not depend on which comes first, so either
    // name may match. Names are the ids from below the root down, joined by slashes.
    bool Has(LayoutFault::Kind kind, const std::string& first) {
        for (const LayoutFault& f : Faults())
            if (f.kind == kind && (f.first == first || f.second == first)) return true;
        return false;
    }
};

TEST_F(LayoutCheckTest, ACleanWindowOverAListPasses) {
    Panel* screen = ui.root().Add<Panel>("screen");
    screen->layout = UILayout::Fill();
    ScrollList* rooms = Place<ScrollList>(*screen, {100, 100}, {600, 300}, "rooms");
    rooms->rowHeight = 50;
    // Twelve rows of 50 need at least 600 in a list 300 high. Rows that reach past the list's edge
    // are scrolled content and not a fault.
    for (int i = 0; i < 12; ++i) {
        Button* row = rooms->AddRow<Button>("room_" + std::to_string(i), "Комната " + std::to_string(i));
        row->Add<Image>("lock", "lock")->layout = UILayout::At({1, 0.5f}, {-10, 0}, {30, 30});
        // The lock takes the last 40 of the row, 30 wide and 10 from the edge. The label stops 50
        // before the edge, which leaves a gap of 10.
        row->label().layout = UILayout::Fill(10, 0, 50, 0);
    }
    Place<Button>(*screen, {100, 420}, {200, 60}, "join", "Join");
    Place<Label>(*screen, {320, 420}, {300, 60}, "caption", "Battle royale: teams");
    EXPECT_TRUE(Faults().empty()) << Describe(Faults());

    // An opaque window over the rows covers them; its own controls do not overlap.
    Panel* window = Place<Panel>(ui.root(), {200, 150}, {400, 250}, "password_window");
    // Alpha 1 makes the window opaque. With a lower alpha the rows beneath it would count as
    // showing through.
    window->color = {0.1f, 0.1f, 0.12f, 1};
    Place<Button>(*window, {20, 180}, {170, 50}, "yes", "Yes");
    Place<Button>(*window, {210, 180}, {170, 50}, "no", "No");
    EXPECT_TRUE(Faults().empty()) << Describe(Faults());
}

// Elements pile up on one screen and earlier faults stay, so each check asks for a kind and a name
// and never for a total.
TEST_F(LayoutCheckTest, FindsTheFaultsAPlayerSees) {
    Panel* screen = ui.root().Add<Panel>("screen");
    screen->layout = UILayout::Fill();
    Panel* window = Place<Panel>(*screen, {100, 100}, {400, 200}, "close_window");
    window->color = {0, 0, 0, 1};
    Place<Button>(*window, {20, 120}, {200, 60}, "yes", "Yes");
    // Yes ends at 220 and No starts at 180, so they share a strip 40 wide.
    Place<Button>(*window, {180, 120}, {200, 60}, "no", "No");  // on top of Yes
    EXPECT_TRUE(Has(LayoutFault::Kind::Overlap, "screen/close_window/yes")) << Describe(Faults());

    Place<Button>(*screen, {600, 100}, {200, 60}, "row", "Room");
    Panel* glass = Place<Panel>(ui.root(), {550, 80}, {300, 120}, "glass");
    glass->color = {0, 0, 0, 0.5f};
    EXPECT_TRUE(Has(LayoutFault::Kind::ShowsThrough, "glass")) << "the rows show through a see-through window";

    Place<Label>(*screen, {600, 400}, {200, 6}, "squeezed", "Play");
    EXPECT_TRUE(Has(LayoutFault::Kind::TextOutside, "screen/squeezed"));

    Button* play = Place<Button>(*screen, {600, 500}, {200, 60}, "play", "");
    // The caption runs from 150 to 270 in a button 200 wide, so it sticks out by 70.
    Place<Label>(*play, {150, 0}, {120, 60}, "caption", "Play");
    EXPECT_TRUE(Has(LayoutFault::Kind::OutsideParent, "screen/play/caption")) << "a caption off its button";

    // The right edge is at 1400, beyond the canvas width of 1280; the bottom at 710 is still
    // inside 720.
    Place<Button>(*screen, {1200, 650}, {200, 60}, "offscreen", "Rate");
    EXPECT_TRUE(Has(LayoutFault::Kind::OutsideCanvas, "screen/offscreen"));

    // A badge drawn over a button on purpose is not an overlap.
    Place<Image>(*screen, {780, 490}, {30, 30}, "badge")->mayOverlap = true;
    // The badge starts at x 780 and ends at y 520, so it does cover a corner of the play button,
    // which ends at x 800 and starts at y 500. Only mayOverlap keeps it out of the faults.
    EXPECT_FALSE(Has(LayoutFault::Kind::Overlap, "screen/badge"));
}

TEST_F(LayoutCheckTest, PanelsWithABackgroundTakeThePressesOnThem) {
    Button* row = Place<Button>(ui.root(), {100, 100}, {400, 50}, "row");
    Panel* window = Place<Panel>(ui.root(), {50, 50}, {300, 200}, "window");
    EXPECT_EQ(ui.HitTest({120, 120}), row) << "a panel without a background lets presses through";
    window->color = {0, 0, 0, 1};
    // The point lies in both elements. With a background the window takes the hit and the result
    // is null, since the window is no button, while x 450 is right of the window's edge at 350 and
    // still reaches the row.
    EXPECT_EQ(ui.HitTest({120, 120}), nullptr) << "a window never lets a click through to the row behind";
    EXPECT_EQ(ui.HitTest({450, 120}), row);
    Button* join = Place<Button>(*window, {10, 10}, {100, 40}, "join");
    EXPECT_EQ(ui.HitTest({70, 70}), join);
}

TEST_F(LayoutCheckTest, AGridListPlacesColumnsAndItsScrollBar) {
    ScrollList* maps = Place<ScrollList>(ui.root(), {0, 0}, {412, 200}, "maps");
    maps->columns = 3;
    maps->rowHeight = 90;
    maps->spacing = 10;
    // Seven cells in three columns make three lines, the last with one cell.
    for (int i = 0; i < 7; ++i) maps->AddRow<Button>("map_" + std::to_string(i));
    EXPECT_FLOAT_EQ(maps->contentHeight(), 3 * 90 + 2 * 10);
    ASSERT_TRUE(maps->showsScrollBar());
    const UIRect fifth = maps->row(4)->rect();
    // Of the 412, 12 go to the scroll bar and 20 to the two gaps, which leaves 380 for three
    // columns.
    EXPECT_FLOAT_EQ(fifth.width, (412 - 12 - 20) / 3.0f);
    // Index 4 is the second column of the second line: one column and one gap to the right, one
    // row of 90 and one gap of 10 down.
    EXPECT_FLOAT_EQ(fifth.x, fifth.width + 10);
    EXPECT_FLOAT_EQ(fifth.y, 100);
    // The third line starts at 200, exactly on the lower edge, and does not count as visible.
    EXPECT_EQ(maps->endVisibleRow(), 6u) << "two lines of three are in sight";
    // The thumb has the same share of the bar as the view has of the content, 200 of 290.
    EXPECT_FLOAT_EQ(maps->scrollBarThumb().height, 200 * 200 / 290.0f);
    maps->ScrollBarTo(200);
    EXPECT_FLOAT_EQ(maps->scrollPosition(), 1);
    // Fully scrolled means 90 pixels, 290 less 200. The first line ends exactly at 90 and is
    // therefore out of sight.
    EXPECT_EQ(maps->firstVisibleRow(), 3u);
    maps->ScrollByPixels(-1000);
    EXPECT_FLOAT_EQ(maps->scrollPosition(), 0);
    EXPECT_TRUE(CheckLayout(ui.root()).empty()) << Describe(CheckLayout(ui.root()));
}

}  // namespace
