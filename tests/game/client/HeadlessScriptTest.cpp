/*
 * Checks the timed command script that drives a client without a window, using two small handlers
 * in place of real ones. A test loads text, then calls Run with rising times and looks at what ran
 * and which errors were collected. Handlers and tests share the fixture's lists and the
 * buttonExists switch.
 */
#include <gtest/gtest.h>

#include "game/client/HeadlessScript.h"

using namespace game;

namespace {

struct ScriptFixture : testing::Test {
    HeadlessScript script;
    std::vector<std::string> ran, errors;
    bool buttonExists = false;
    void SetUp() override {
        script.Register("quit", [this](const HeadlessScript::Command& c, std::string&) {
            ran.push_back("quit@" + std::to_string(c.line));
            return true;
        });
        // A handler's result says whether the command is finished. False keeps it for the next
        // Run, while true with an error text reports the mistake and moves on.
        script.Register("tap", [this](const HeadlessScript::Command& c, std::string& error) {
            if (c.args.size() != 1) {
                error = "tap needs a button id";
                return true;
            }
            if (!buttonExists) return false;  // the window is still opening
            ran.push_back("tap " + c.args[0]);
            return true;
        }, "tap BUTTON");
    }
};

TEST_F(ScriptFixture, RunsInTimeOrderAndWaitsForMissingButtons) {
    ASSERT_TRUE(script.Load("# a comment line\n"
                            "2.0 quit\n"
                            "0.5 tap quick_TeamFight   # trailing comment\n"
                            "\n"
                            "0.5 tap servers\n",
                            errors));
    script.Run(0.4, errors);
    EXPECT_TRUE(ran.empty());
    script.Run(0.6, errors);  // due, but the button is not there yet
    EXPECT_TRUE(ran.empty());
    buttonExists = true;
    script.Run(2.5, errors);
    EXPECT_EQ(ran, (std::vector<std::string>{"tap quick_TeamFight", "tap servers", "quit@2"}));
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptFixture, BadLinesAreErrorsNamingTheLine) {
    EXPECT_FALSE(script.Load("1 quit\nsoon quit\n3 fly away\n4\n-1 quit\n", errors));
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("line 2"), std::string::npos);
    EXPECT_NE(errors[1].find("line 3: unknown command 'fly'"), std::string::npos);
    EXPECT_NE(errors[2].find("line 4"), std::string::npos);
    EXPECT_NE(errors[3].find("line 5"), std::string::npos);
    EXPECT_EQ(script.pending(), 0u);  // nothing of a broken script runs
}

TEST_F(ScriptFixture, ArgumentErrorsAreReportedAndSkipped) {
    // The faulty tap must not block the quit due at the same time.
    ASSERT_TRUE(script.Load("0 tap\n0 quit\n", errors));
    script.Run(0, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 1: tap needs a button id (usage: tap BUTTON)"), std::string::npos);
    EXPECT_EQ(ran, std::vector<std::string>{"quit@2"});
}

}  // namespace
