/*
 * Tests chat from the markup parser up to whole matches. The rich text test needs no match; the
 * others gather clients in a harness, send through one client's ChatController and read the
 * ChatLog another client holds. Because messages travel between clients, the tests wait with
 * StepUntil before they compare lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "game/character/ChatController.h"
#include "game/character/Characters.h"
#include "game/character/CharacterHealth.h"
#include "game/character/DamageReceiver.h"
#include "game/match/ChatLog.h"
#include "tests/support/CharacterScenario.h"

using namespace game;
using namespace scenario;

namespace {

// Reads the log inside As(i), so the static ChatLog call answers for client i, and strips the
// markup so that tests compare what a player would read.
std::vector<std::string> Lines(MatchHarness& h, int i) {
    std::vector<std::string> out;
    h.As(i, [&] {
        for (const ChatMessage& m : ChatLog::ChatMessages()) out.push_back(engine::PlainText(m.text));
    });
    return out;
}

ChatController* ChatOf(MatchHarness& h, int i) { return Own(h, i)->gameObject().GetComponent<ChatController>(); }

void Say(MatchHarness& h, int i, const std::string& text) {
    h.As(i, [&] { ChatOf(h, i)->Send(text); });
}

// An empty log gives false, so this can be polled before the first line arrives.
bool LastLineIs(MatchHarness& h, int i, const std::string& line) {
    const auto lines = Lines(h, i);
    return !lines.empty() && lines.back() == line;
}

TEST(ChatRichText, OnlyTheGamesOwnMarksMeanAnything) {
    // The escaped &lt;b> comes out as literal text, and the unknown <i> is kept as typed, so both
    // land in the second, plain run.
    const auto runs = engine::ParseRichText("<b><color=#FF0000>Anna</color></b> : &lt;b>hi &amp; bye<i>");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Anna");
    EXPECT_TRUE(runs[0].bold);
    EXPECT_FLOAT_EQ(runs[0].color.r, 1);
    EXPECT_FLOAT_EQ(runs[0].color.g, 0);
    EXPECT_EQ(runs[1].text, " : <b>hi & bye<i>");
    EXPECT_FALSE(runs[1].bold);
    EXPECT_EQ(engine::EscapeRichText("<color=#00FF00>x&"), "&lt;color=#00FF00>x&amp;");
    // Escaping & as well as < makes the round trip exact: <b>&lt; becomes &lt;b>&amp;lt; and
    // decodes once to what was typed.
    EXPECT_EQ(engine::PlainText(engine::EscapeRichText("<b>&lt;")), "<b>&lt;");
}

class Chat : public ::testing::Test {
protected:
    MatchHarness h;
};

TEST_F(Chat, AMessageReachesEveryoneWithTheSendersNameAndMarksStayText) {
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.Run(1);
    const std::string a = Own(h, 0)->playerName();
    Say(h, 0, "<b>hi</b> <color=#00FF00>g");
    const bool got = h.StepUntil([&] { return LastLineIs(h, 1, a + " : <b>hi</b> <color=#00FF00>g"); });
    ASSERT_TRUE(got);
    EXPECT_TRUE(LastLineIs(h, 0, a + " : <b>hi</b> <color=#00FF00>g"));
    // The name is the only coloured, bold run: what was typed stays plain text.
    h.As(1, [&] {
        const auto runs = engine::ParseRichText(ChatLog::ChatMessages().back().text);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_TRUE(runs[0].bold);
        EXPECT_FALSE(runs[1].bold);
    });
    // An empty message adds nothing.
    const size_t before = Lines(h, 1).size();
    Say(h, 1, "");
    // Gives a wrongly sent line time to arrive before the count is compared.
    h.Run(0.5);
    EXPECT_EQ(Lines(h, 1).size(), before);
}

TEST_F(Chat, LinesAreCutKeptFiveAndGoAfterThirtySeconds) {
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.Run(1);
    ChatController* mine = nullptr;
    h.As(0, [&] { mine = ChatOf(h, 0); });
    const size_t name = Own(h, 0)->playerName().size();
    EXPECT_EQ(mine->MaxTypedChars(), ChatController::kMaxLineChars - name);
    Say(h, 0, std::string(60, 'x'));
    // The name and the typed text share 44 characters, the separator not counted: with a name of
    // 6, 38 of the 60 x's remain.
    ASSERT_TRUE(h.StepUntil([&] { return LastLineIs(h, 1, Own(h, 0)->playerName() + " : " + std::string(44 - name, 'x')); }));

    for (int n = 1; n <= 6; ++n) {
        Say(h, 1, "line " + std::to_string(n));
        h.Step(2);
    }
    ASSERT_TRUE(h.StepUntil([&] { return Lines(h, 0).size() == 5 && Lines(h, 0).back().find("line 6") != std::string::npos; }));
    EXPECT_NE(Lines(h, 0).front().find("line 2"), std::string::npos) << "the sixth pushed out the oldest";
    h.Run(25);
    Say(h, 1, "late");
    h.Run(6);
    EXPECT_EQ(Lines(h, 0), std::vector<std::string>{Own(h, 1)->playerName() + " : late"});
}

TEST_F(Chat, ArrivalsDeparturesAndKillsGetTheirLines) {
    ASSERT_TRUE(Gather(h, 3, GameMode::TeamFight));
    h.Run(1);
    // Copied into strings now, since client 2 is gone by the time its name is needed for the last
    // line.
    const std::string killer = Own(h, 0)->playerName(), victim = Own(h, 1)->playerName(), leaver = Own(h, 2)->playerName();
    bool joined = false;
    for (const std::string& l : Lines(h, 0)) joined = joined || l == leaver + " joined game";
    EXPECT_TRUE(joined);

    // One hit of 200 exceeds the full 100 hit points. The line is awaited on client 2, which took
    // no part in the kill.
    h.As(0, [&] { SeenBy(h, 0, 1)->health().rootReceiver()->Damage(200, Own(h, 0)->viewId()); });
    const bool got = h.StepUntil([&] { return LastLineIs(h, 2, killer + " killed " + victim); });
    ASSERT_TRUE(got);
    EXPECT_TRUE(LastLineIs(h, 1, killer + " killed " + victim));

    h.DropClient(2);
    ASSERT_TRUE(h.StepUntil([&] { return LastLineIs(h, 0, leaver + " has left game"); }, 900));
}

}  // namespace
