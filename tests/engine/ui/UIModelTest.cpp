/*
 * Drives the interface elements directly, without a window, and checks their state and the events
 * they raise. Elements hang in a tree under the UIRoot of one App; lookups, visibility, opacity,
 * layout and hits are all worked out along that tree. Event tests attach handlers that append to a
 * journal, so the order and the absence of events are checked as well as their number. Removed
 * elements leave lookups at once but stay readable until the frame ends, so tests that need them
 * gone run app.Frame first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIView.h"
#include "engine/ui/Utf8.h"

using namespace engine;

namespace {

// app comes first because scope and ui refer to it and must be destroyed before it.
struct UITest : testing::Test {
    App app{{.name = "ui"}};
    App::Scope scope{app};
    UIRoot& ui = UIRoot::Of(app);
};

TEST_F(UITest, FindByIdPrefersTheShownElementOfThatKind) {
    Panel* menu = ui.root().Add<Panel>("menu");
    Panel* shop = ui.root().Add<Panel>("shop");
    Button* menuBack = menu->Add<Button>("back", "Back");
    Button* shopBack = shop->Add<Panel>("row")->Add<Button>("back", "Back");
    menu->Add<Label>("title", "Menu");
    shop->Add<Label>("quick_TeamFight");
    Button* quick = menu->Add<Button>("quick_TeamFight", "Team fight");

    // Both are shown here, so tree order decides and the menu, which was added first, wins.
    EXPECT_EQ(ui.Find("back"), menuBack);
    shop->SetVisible(true);
    menu->SetVisible(false);
    // The shop's button is deeper and later in the tree, and is found only because the menu's is
    // hidden.
    EXPECT_EQ(ui.Find("back"), shopBack);
    shop->SetVisible(false);
    EXPECT_EQ(ui.Find("back"), menuBack) << "with none shown, the first in tree order";
    EXPECT_EQ(ui.FindAll("back").size(), 2u);

    // A typed lookup skips elements of another kind with the same id.
    EXPECT_EQ(ui.Find<Button>("quick_TeamFight"), quick);
    // The id exists twice, but neither element is a Toggle; a typed lookup gives null and not an
    // element of the wrong kind.
    EXPECT_EQ(ui.Find<Toggle>("quick_TeamFight"), nullptr);
    EXPECT_EQ(ui.Find("nothing"), nullptr);

    menuBack->Remove();
    // The shop is hidden at this point, so its button is found as the only one left. The pointer
    // to the removed button may still be read, since no frame has ended.
    EXPECT_EQ(ui.Find("back"), shopBack) << "a removed element is gone from lookups at once";
    EXPECT_TRUE(menuBack->isRemoved());
}

TEST_F(UITest, ButtonClicksOnReleaseAfterPressOnlyWhileInteractable) {
    Button* fire = ui.root().Add<Button>("fire");
    std::vector<std::string> journal;
    fire->onPress += [&] { journal.push_back("down"); };
    fire->onRelease += [&] { journal.push_back("up"); };
    fire->onClick += [&] { journal.push_back("click"); };

    EXPECT_FALSE(fire->Release()) << "a release without a press does nothing";
    // Click is a press and a release in one, and the click event comes after the release event.
    // The refused second Press must add no further down to the journal.
    EXPECT_TRUE(fire->Click());
    EXPECT_TRUE(fire->Press());
    EXPECT_FALSE(fire->Press()) << "already held";
    EXPECT_TRUE(fire->Release());
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click", "down", "up", "click"}));

    struct Case {
        const char* what;
        bool interactable, visible;
    };
    for (Case c : {Case{"not interactable", false, true}, Case{"hidden", true, false}}) {
        SCOPED_TRACE(c.what);
        journal.clear();
        // Each case switches off one of the two conditions and restores both at the end, so a
        // refusal can have just one cause.
        fire->interactable = c.interactable;
        fire->SetVisible(c.visible);
        EXPECT_FALSE(fire->Click());
        EXPECT_TRUE(journal.empty());
        fire->interactable = true;
        fire->SetVisible(true);
    }

    // Hidden while the finger is down: the release still comes, the click does not.
    journal.clear();
    fire->Press();
    ui.root().SetVisible(false);
    // The release must still be reported, or whatever started on the press would never be ended.
    EXPECT_TRUE(fire->Release());
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UITest, AClickHandlerMayRemoveItsOwnScreen) {
    Panel* screen = ui.root().Add<Panel>("screen");
    Button* close = screen->Add<Button>("close");
    // A Ref turns false once its element is destroyed, so it can be asked after the frame, when
    // the plain pointer must no longer be used.
    Ref<Button> closeRef(close);
    int clicks = 0;
    close->onClick += [&] {
        ++clicks;
        // This removes the button whose handler is still running. The handler lives in that
        // button, so destroying it here at once would pull it away in the middle of the call.
        screen->Remove();
    };
    EXPECT_TRUE(close->Click());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.Find("close"), nullptr);
    EXPECT_TRUE(closeRef) << "kept until the frame ends";
    app.Frame(0.02);
    EXPECT_FALSE(closeRef);
}

TEST_F(UITest, ToggleAndSliderReportOnlyRealChanges) {
    Toggle* shadows = ui.root().Add<Toggle>("shadows");
    std::vector<bool> toggled;
    shadows->onValueChanged += [&](bool on) { toggled.push_back(on); };
    // The toggle starts off. The first click turns it on, setting it on again changes nothing, the
    // silent set turns it off without an event, and the second click turns it on: two events, both
    // true.
    shadows->Click();
    shadows->SetIsOn(true);
    shadows->SetIsOnWithoutNotify(false);
    shadows->Click();
    EXPECT_EQ(toggled, (std::vector<bool>{true, true}));

    Slider* players = ui.root().Add<Slider>("players", 2, 12);
    players->wholeNumbers = true;
    std::vector<float> values;
    players->onValueChanged += [&](float v) { values.push_back(v); };
    // In a range of 2 to 12, 7.6 rounds to 8, 40 is held at 12 and NAN falls back to the lower
    // bound 2. An event is raised only when the stored value differs after rounding and clamping.
    players->SetValue(7.6f);
    players->SetValue(8.2f);  // rounds to the same 8
    players->SetValue(40);
    players->SetValue(NAN);
    EXPECT_EQ(values, (std::vector<float>{8, 12, 2}));
    EXPECT_FLOAT_EQ(players->normalizedValue(), 0);
    // The bounds become 5 and 20, and the value 2 left by NAN is lifted to the new minimum 5.
    players->SetRange(20, 5);  // reversed bounds are swapped and the value follows
    EXPECT_FLOAT_EQ(players->minValue(), 5);
    EXPECT_FLOAT_EQ(players->value(), 5);
}

TEST_F(UITest, InputFieldLimitCountsCharactersAndCutsWhileTyping) {
    InputField* name = ui.root().Add<InputField>("name");
    name->SetCharacterLimit(5);
    name->Type("Иван");
    EXPECT_EQ(name->text(), "Иван");
    // Four characters are present and the limit is five, so only the first of the three typed is
    // taken. Counting bytes would already have refused the fourth letter, as each of these takes
    // two.
    name->Type("ов!");
    EXPECT_EQ(name->text(), "Ивано") << "five characters, ten bytes";
    name->Backspace();
    EXPECT_EQ(name->text(), "Иван") << "backspace takes a whole character";

    name->SetText("Александр");
    EXPECT_EQ(name->text(), "Алекс") << "text set by code obeys the limit too";
    name->SetCharacterLimit(3);
    EXPECT_EQ(name->text(), "Але") << "a lower limit cuts at once";
    // A limit of 0 means no limit, not an empty field.
    name->SetCharacterLimit(0);
    name->Type("ксандр");
    EXPECT_EQ(name->text(), "Александр");
}

TEST_F(UITest, InputFieldFilterAndEndEdit) {
    InputField* field = ui.root().Add<InputField>("room_title");
    field->placeholder().text = "Enter title";
    // The placeholder shows only while the field is empty, as the later check after Enter
    // confirms.
    EXPECT_TRUE(field->placeholder().IsVisibleInHierarchy());
    // Digits only, and the first one never zero: the filter sees the text so far.
    field->onValidateInput = [](const std::string& text, size_t index, char32_t c) -> char32_t {
        // Returning 0 drops the character; any other result is put in instead of the one typed, so
        // a filter can also replace.
        if (c < '0' || c > '9') return 0;
        return index == 0 && text.empty() && c == '0' ? U'1' : c;
    };
    std::vector<std::string> ended, submitted;
    field->onEndEdit += [&](const std::string& t) { ended.push_back(t); };
    field->onSubmit += [&](const std::string& t) { submitted.push_back(t); };

    field->SetCharacterLimit(4);
    // The leading 0 becomes 1, the letters are dropped, and 9, 8 and 7 fill the four places. The
    // closing 6 comes too late.
    EXPECT_TRUE(field->Enter("0a9b87x6"));
    EXPECT_EQ(field->text(), "1987");
    EXPECT_FALSE(field->placeholder().IsVisibleInHierarchy());
    // The old text has to be cleared before typing: with four characters already there, the limit
    // would let nothing in.
    EXPECT_TRUE(field->Enter("42"));
    EXPECT_EQ(field->text(), "42") << "the script's text command replaces what was there";
    field->Submit();
    // Each Enter ends the edit once, and Submit ends it again before or after raising its own
    // event. Enter alone never submits.
    EXPECT_EQ(ended, (std::vector<std::string>{"1987", "42", "42"}));
    EXPECT_EQ(submitted, (std::vector<std::string>{"42"}));

    field->interactable = false;
    EXPECT_FALSE(field->Enter("7"));
    EXPECT_EQ(field->text(), "42");
}

// One bad byte must not swallow the good character after it, and each bad byte counts alone, so
// the cut three-byte sequence at the end counts as two. That gives a, two bad bytes, one letter
// and two more bad bytes: six.
TEST(Utf8, MalformedBytesCountAsOneCharacterEach) {
    const std::string text = std::string("a\xD0") + "\xFF" + "Я" + "\xE2\x82";  // cut lead, stray, ok, cut tail
    EXPECT_EQ(utf8::CountCodePoints(text), 6u);
    // The index is a byte offset: the bad lead is at 1, the stray byte at 2, and the valid letter
    // takes 3 and 4.
    EXPECT_EQ(utf8::DecodeAt(text, 1), U'\uFFFD');
    EXPECT_EQ(utf8::DecodeAt(text, 3), U'Я');
    // Four characters are five bytes here. Truncating copies bad bytes as they are and does not
    // replace them.
    EXPECT_EQ(utf8::Truncate(text, 4), std::string("a\xD0\xFFЯ"));
    // C0 AF would decode to a slash in a longer form than needed, and ED A0 80 to U+D800, half of
    // a surrogate pair. UTF-8 permits neither, so both give the replacement character.
    EXPECT_EQ(utf8::DecodeAt("\xC0\xAF", 0), U'\uFFFD') << "overlong slash";
    EXPECT_EQ(utf8::DecodeAt("\xED\xA0\x80", 0), U'\uFFFD') << "surrogate";
    std::string out;
    // A code point above U+FFFF takes four bytes, the longest form, and must still come back as
    // one character.
    utf8::Append(out, 0x1F600);
    EXPECT_EQ(utf8::CountCodePoints(out), 1u);
    EXPECT_EQ(utf8::DecodeAt(out, 0), char32_t(0x1F600));
}

TEST_F(UITest, ChildrenAreShownOnlyWhenEveryAncestorIs) {
    Panel* window = ui.root().Add<Panel>("pause");
    Panel* group = window->Add<Panel>();
    Label* caption = group->Add<Label>("caption");
    window->SetOpacity(0.5f);
    group->SetOpacity(0.5f);
    // NAN becomes 0, so a bad value hides the element and does not spread through the product of
    // opacities.
    caption->SetOpacity(NAN);
    EXPECT_FLOAT_EQ(caption->EffectiveOpacity(), 0);
    caption->SetOpacity(3);
    // The 3 is held at 1, and with the two ancestors the product is 1 * 0.5 * 0.5.
    EXPECT_FLOAT_EQ(caption->EffectiveOpacity(), 0.25f);

    EXPECT_TRUE(caption->IsVisibleInHierarchy());
    window->SetVisible(false);
    EXPECT_FALSE(caption->IsVisibleInHierarchy());
    EXPECT_TRUE(caption->visible()) << "its own flag is untouched";
    window->SetVisible(true);
    group->SetVisible(false);
    EXPECT_FALSE(caption->IsVisibleInHierarchy());
    EXPECT_TRUE(window->IsVisibleInHierarchy());
}

TEST_F(UITest, ViewFollowsItsObjectAndDiesWithIt) {
    GameObject* screenObject = GameObject::Create("ShopScreen");
    auto* view = screenObject->AddComponent<UIView>("shop");
    Button* buy = view->panel().Add<Button>("buy", "Buy");
    GameObject* widgetObject = GameObject::Create("Balance", screenObject);
    Label* balance = widgetObject->AddComponent<UIView>()->panel().Add<Label>("balance");

    EXPECT_EQ(ui.Find("shop"), &view->panel());
    // The label's parent is the child view's own panel, and the parent of that is the shop's
    // panel, so the tree of elements follows the tree of objects.
    EXPECT_EQ(balance->parent()->parent(), &view->panel()) << "a child object's view nests in its parent's";
    EXPECT_TRUE(buy->IsVisibleInHierarchy());

    screenObject->SetActive(false);
    EXPECT_FALSE(buy->IsVisibleInHierarchy());
    EXPECT_FALSE(balance->IsVisibleInHierarchy());
    EXPECT_FALSE(buy->Click());
    screenObject->SetActive(true);
    // Disabling the child's view hides only its own panel, unlike deactivating the parent object,
    // which hid both.
    widgetObject->GetComponent<UIView>()->SetEnabled(false);
    EXPECT_FALSE(balance->IsVisibleInHierarchy());
    EXPECT_TRUE(buy->IsVisibleInHierarchy());

    GameObject::Destroy(screenObject);
    // Destroying takes effect by the end of the frame. The view must then take its panel out of
    // the root, and the nested one with it.
    app.Frame(0.02);
    EXPECT_EQ(ui.Find("shop"), nullptr);
    EXPECT_EQ(ui.Find("balance"), nullptr);
    EXPECT_EQ(ui.root().childCount(), 0u);
}

TEST_F(UITest, AnchoredLayoutFollowsTheScreenAspect) {
    Panel* bar = ui.root().Add<Panel>("bar");
    // An offset is measured from the anchor, and the element's matching corner goes there: the
    // right edge is 10 left of 1280, so x is 1070.
    bar->layout = UILayout::At({1, 0}, {-10, 10}, {200, 50});  // top-right corner, inset
    Panel* fill = bar->Add<Panel>();
    fill->layout = UILayout::Fill(5, 5, 5, 5);
    Button* center = ui.root().Add<Button>("center");
    center->layout = UILayout::At({0.5f, 0.5f}, {0, 0}, {100, 40});

    auto expectRect = [](UIRect r, float x, float y, float w, float h) {
        EXPECT_FLOAT_EQ(r.x, x);
        EXPECT_FLOAT_EQ(r.y, y);
        EXPECT_FLOAT_EQ(r.width, w);
        EXPECT_FLOAT_EQ(r.height, h);
    };
    expectRect(bar->rect(), 1280 - 10 - 200, 10, 200, 50);
    expectRect(fill->rect(), 1075, 15, 190, 40);
    // Centred on both axes: (1280 - 100) / 2 is 590 and (720 - 40) / 2 is 340.
    expectRect(center->rect(), 590, 340, 100, 40);

    // A wider phone at twice the reference height: the canvas keeps 720 high and widens.
    ui.SetScreenSize({2960, 1440});
    // 1440 over 720 gives the scale 2, and 2960 over 2 gives a canvas 1480 wide. The bar stays
    // anchored to the right edge and moves from 1070 to 1270.
    EXPECT_FLOAT_EQ(ui.scaleFactor(), 2);
    expectRect(bar->rect(), 1480 - 210, 10, 200, 50);
    // HitTest takes screen pixels, not canvas units: {1480, 720} is {740, 360} on the canvas, the
    // middle.
    EXPECT_EQ(ui.HitTest({1480, 720}), center);
    EXPECT_EQ(ui.HitTest({10, 10}), nullptr);
    Button* overlay = ui.root().Add<Button>("overlay");
    overlay->layout = UILayout::Fill();
    EXPECT_EQ(ui.HitTest({1480, 720}), overlay) << "the later sibling is on top";
    overlay->interactable = false;
    // A button that cannot be used does not block the one beneath it.
    EXPECT_EQ(ui.HitTest({1480, 720}), center);

    ui.SetScreenSize({0, NAN});
    EXPECT_EQ(ui.screenSize(), ui.referenceResolution()) << "a nonsense size falls back";
}

TEST_F(UITest, ScrollListStacksRowsAndClampsItsPosition) {
    ScrollList* rooms = ui.root().Add<ScrollList>("rooms");
    rooms->layout = UILayout::At({0, 0}, {100, 100}, {400, 100});
    rooms->rowHeight = 30;
    rooms->spacing = 10;
    for (int i = 0; i < 5; ++i) rooms->AddRow<Button>("room_" + std::to_string(i));
    // Gaps lie only between rows, so five rows have four of them: 190 in all. The view is 100
    // high, which leaves 90 to scroll.
    EXPECT_FLOAT_EQ(rooms->contentHeight(), 5 * 30 + 4 * 10);
    EXPECT_FLOAT_EQ(rooms->maxScrollPixels(), 90);
    EXPECT_FLOAT_EQ(rooms->row(2)->rect().y, 100 + 80);
    EXPECT_FLOAT_EQ(rooms->row(2)->rect().width, 400 - rooms->scrollBarWidth) << "the scroll bar keeps its gutter";
    EXPECT_EQ(rooms->firstVisibleRow(), 0u);
    // Rows start every 40 pixels. Row 2 starts at 80 and is partly in sight, row 3 starts at 120
    // and is not; the end index is one past the last visible row.
    EXPECT_EQ(rooms->endVisibleRow(), 3u);

    rooms->SetScrollPosition(5);
    EXPECT_FLOAT_EQ(rooms->scrollPosition(), 1);
    // Row 4 starts at 160 in the content, and the 90 scrolled away are taken off.
    EXPECT_FLOAT_EQ(rooms->row(4)->rect().y, 100 + 160 - 90);
    EXPECT_EQ(rooms->firstVisibleRow(), 2u) << "row 1 ends at 70, above the 90 scrolled away";
    EXPECT_EQ(rooms->endVisibleRow(), 5u);
    rooms->SetScrollPosition(NAN);
    EXPECT_FLOAT_EQ(rooms->scrollPosition(), 0);
    rooms->ScrollToRow(1);
    // Row 1 starts at 40, within the 90 that can be scrolled, so it can be brought right to the
    // top.
    EXPECT_FLOAT_EQ(rooms->scrollPixels(), 40);

    rooms->SetScrollPosition(0);
    UIElement* second = rooms->row(1);
    rooms->row(0)->Remove();  // the rows below move up
    // The row list closes up at once, without a frame, so an index held across a removal then
    // means another row.
    EXPECT_EQ(rooms->row(0), second);
    EXPECT_FLOAT_EQ(second->rect().y, 100);
    rooms->ClearRows();
    EXPECT_EQ(rooms->rowCount(), 0u);
    EXPECT_FLOAT_EQ(rooms->maxScrollPixels(), 0);
}

TEST(Image, FillAmountIsClamped) {
    Image bar("hp");
    // The first entry names std::pair because the element type is taken from it; the bare braces
    // after it have no type of their own. NAN has to give 0, which a plain comparison with both
    // bounds would not ensure.
    for (auto [in, out] : {std::pair{0.4f, 0.4f}, {-1.0f, 0.0f}, {7.0f, 1.0f}, {NAN, 0.0f}}) {
        bar.SetFillAmount(in);
        EXPECT_FLOAT_EQ(bar.fillAmount(), out);
    }
}

}  // namespace
