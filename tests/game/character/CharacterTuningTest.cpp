/*
 * Checks the tuning values that load by default, then feeds Parse small JSON documents to pin
 * which are accepted and what the error says when one is refused.
 */
#include <gtest/gtest.h>

#include "game/character/CharacterTuning.h"

using namespace game;

namespace {

TEST(CharacterTuning, TheShippedFileLoadsAndBadDocumentsAreRefused) {
    const CharacterTuning& shipped = CharacterTuning::Get();
    EXPECT_FLOAT_EQ(shipped.speed, 6);
    EXPECT_EQ(shipped.start.medicine, 2);

    struct Case {
        const char* text;
        bool ok;
        const char* reason;
    };
    // The capsule row fails on the pair, not on either number: 0.5 is less than 2 × 0.35 = 0.7.
    // 1e300 is valid JSON but far beyond a float's range.
    const Case cases[] = {
        {R"({"speed": 8, "start": {"medicine": 5}})", true, ""},
        {R"({})", true, ""},
        {R"([1, 2])", false, "not a JSON object"},
        {R"({"speed": "fast"})", false, "\"speed\" must be a number"},
        {R"({"gravity": -1})", false, "\"gravity\" must be a number from 0"},
        {R"({"capsuleHeight": 0.5, "capsuleRadius": 0.35})", false, "at least twice"},
        {R"({"start": 3})", false, "\"start\" must be an object"},
        {R"({"speed": 1e300})", false, "\"speed\" must be a number from 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each row, so no value or error carries over from the row before.
        CharacterTuning t;
        std::string error;
        EXPECT_EQ(CharacterTuning::Parse(c.text, t, error), c.ok);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The table checks only verdicts and messages; here the parsed values themselves are read
    // back.
    CharacterTuning t;
    std::string error;
    ASSERT_TRUE(CharacterTuning::Parse(R"({"speed": 8, "start": {"medicine": 5}})", t, error));
    EXPECT_FLOAT_EQ(t.speed, 8);
    EXPECT_FLOAT_EQ(t.jumpSpeed, 11);  // absent: the default stands
    EXPECT_EQ(t.start.medicine, 5);
}

}  // namespace
