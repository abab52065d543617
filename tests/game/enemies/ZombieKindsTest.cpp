/*
 * Checks the zombie kinds the game loads and the parser that reads them. Parse returns false and
 * fills in an error for a bad document, and the tests look for a telling word in that error rather
 * than its full text.
 */
#include <gtest/gtest.h>

#include "game/enemies/ZombieKinds.h"

namespace {

using namespace game;

TEST(ZombieKinds, ContentHasFourDistinctKindsInWaveOrder) {
    const std::vector<ZombieKind>& kinds = ZombieKinds::Get();
    ASSERT_EQ(kinds.size(), 4u);
    EXPECT_EQ(kinds[0].name, "ZombieWalker");
    EXPECT_EQ(kinds[3].name, "ZombieBrute");
    EXPECT_GT(kinds[3].hp, kinds[0].hp);
    EXPECT_GT(kinds[1].speed, kinds[0].speed);
    // Compares addresses: Find must return the very entry held in the list from Get, not a copy.
    EXPECT_EQ(ZombieKinds::Find("ZombieRunner"), &kinds[1]);
    EXPECT_EQ(ZombieKinds::Find("Nobody"), nullptr);
}

TEST(ZombieKinds, BrokenDocumentsAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "kinds"},
        {"{\"kinds\": []}", "kinds"},
        {"{\"kinds\": [{\"hp\": 5}]}", "name"},
        {"{\"kinds\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}", "twice"},
        {"{\"kinds\": [{\"name\": \"A\", \"hp\": -1}]}", "\"hp\""},
        {"{\"kinds\": [{\"name\": \"A\", \"speed\": \"fast\"}]}", "\"speed\""},
        {"{\"kinds\": [{\"name\": \"A\", \"color\": \"red\"}]}", "color"},
        {"{\"kinds\": [{\"name\": \"A\", \"hitSound\": 3}]}", "hitSound"},
    };
    for (const Case& c : cases) {
        // Starts from the four defaults, so a refused document that cleared or partly filled the
        // list would show in its size.
        std::vector<ZombieKind> out = ZombieKinds::Defaults();
        std::string error;
        EXPECT_FALSE(ZombieKinds::Parse(c.text, out, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(out.size(), 4u) << "kept";
    }
    std::vector<ZombieKind> out;
    std::string error;
    ASSERT_TRUE(ZombieKinds::Parse("{\"kinds\": [{\"name\": \"Z\", \"color\": \"#ff0000\"}]}", out, error));
    // Six hex digits carry no alpha, so it comes out as 1.
    EXPECT_EQ(out[0].color, glm::vec4(1, 0, 0, 1));
}

}  // namespace
