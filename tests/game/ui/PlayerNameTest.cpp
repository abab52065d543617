/*
 * Checks how a nickname is chosen, cleaned and stored: the default on an empty profile, a name
 * given at start, a name typed into the menu, and the cleaning rule on its own. The tests that
 * start a client compare the stored name with the text of the menu's field, so a name cleaned in
 * only one of the two places fails.
 */
#include "ScreensFixture.h"

#include <unistd.h>

#include <regex>

#include "engine/ui/Utf8.h"
#include "game/economy/StorageController.h"
#include "game/ui/PlayerNameRules.h"

using namespace game;

namespace {

using PlayerName = ScreensFixture;

// PlayerName() takes no client, so the call has to run inside As for client i; the result is
// carried out through the captured string.
std::string Stored(MatchHarness& h, int i) {
    std::string name;
    h.As(i, [&] { name = StorageController::PlayerName(); });
    return name;
}

std::string Field(ScreensFixture& f, int i) { return f.Find<engine::InputField>(i, "player_name")->text(); }

// Walks the string one sequence at a time and takes U+FFFD as the sign of a broken one. A name
// that really contains U+FFFD would therefore fail too; an empty one passes.
bool ValidUtf8(const std::string& s) {
    for (size_t pos = 0; pos < s.size(); pos += engine::utf8::SequenceLength(s, pos))
        if (engine::utf8::DecodeAt(s, pos) == 0xFFFD) return false;
    return true;
}

const std::string kCyrillic20 = "АлександрВеликийЦарь";  // 20 letters, 40 bytes

TEST_F(PlayerName, AFreshInstallIsPlayerWithANumber) {
    // The harness always names its clients; this one starts on an empty profile.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("screens-fresh-install-" + std::to_string(getpid()))).string();
    // A profile left in this directory would already hold a name, and the default would never be
    // made.
    std::filesystem::remove_all(dir);
    ClientOptions options;
    options.dataDir = dir;
    options.headless = true;
    net::LoopbackNetwork& network = h.network();
    GameClient fresh(options, [&network] { return network.CreateClient(); }, network.Clock());
    fresh.Frame(1.0 / 30, 1.0 / 30);
    // This client is not one of the harness's, so As cannot reach it; the static lookups below
    // need its app in scope.
    engine::App::Scope scope(fresh.app());
    const std::string name = StorageController::PlayerName();
    EXPECT_TRUE(std::regex_match(name, std::regex("Player[0-9]+"))) << name;
    EXPECT_EQ(engine::UIRoot::Get().Find<engine::InputField>("player_name")->text(), name);
    EXPECT_EQ(fresh.session().client().nickName(), name) << "the next connection carries the new name";
    std::filesystem::remove_all(dir);
}

TEST_F(PlayerName, StoredNamesAreCutAndCleanedWhenTheMenuStarts) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    const Case cases[] = {
        {"abcdefghijklmnopqrst", "abcdefghijklmno"},
        {kCyrillic20, "АлександрВелики"},
        {"Bad\x01Na\nme\x7f", "BadName"},
        {"Ann\xE2\x80\xAE" "xe", "Annxe"},  // a right-to-left override
    };
    for (const Case& c : cases) {
        ClientOptions options;
        options.name = c.stored;
        const int i = AddClient(options);
        EXPECT_EQ(Stored(h, i), c.shown);
        EXPECT_EQ(Field(*this, i), c.shown);
        EXPECT_TRUE(ValidUtf8(Stored(h, i)));
    }
}

TEST_F(PlayerName, TypingTakesFifteenCodePointsAndAnEmptyFieldKeepsTheName) {
    ClientOptions options;
    options.name = "Old";
    const int c = AddClient(options);
    Type(c, "player_name", kCyrillic20 + "\t");
    const std::string typed = Stored(h, c);
    EXPECT_EQ(engine::utf8::CountCodePoints(typed), PlayerNameRules::kMaxCodePoints);
    // Fifteen two-byte letters: neither a sixteenth letter nor the tab typed after them was
    // stored.
    EXPECT_EQ(typed.size(), 30u);
    EXPECT_TRUE(ValidUtf8(typed));

    Type(c, "player_name", "");
    EXPECT_EQ(Stored(h, c), typed);
    EXPECT_EQ(Field(*this, c), typed);
}

TEST(PlayerNameRules, CleanKeepsValidUtf8) {
    // 0xC3 opens a two-byte sequence whose second byte is absent, so the lone byte is dropped.
    EXPECT_EQ(PlayerNameRules::Clean("ok\xC3"), "ok");              // a cut sequence
    EXPECT_EQ(PlayerNameRules::Clean("\xF0\x9F\x99\x82 x"), "\xF0\x9F\x99\x82 x");  // four bytes, one point
    EXPECT_EQ(PlayerNameRules::Clean(std::string(20, '\n')), "");
}

}  // namespace
