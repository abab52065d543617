/*
 * Pins down how sandbox games are turned into text, read back and kept in the settings store. The
 * first tests work on plain strings: number format, the exact document, and reading of damaged or
 * mistyped input. The fixture tests use a store on disk, where a saved game has two parts: its
 * title in the "all_game_titles" list, joined with "|||", and its document under a key equal to
 * that title. Titles thus share one key space with other settings, which is why their shape is
 * checked before they are used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/core/DebugLog.h"
#include "engine/store/SettingsStore.h"
#include "game/sandbox/GameSavingManager.h"
#include "game/sandbox/SavedGameFormat.h"

using namespace game;

namespace {

// The other fields stay zero, which is enough here because titles use only the time of day.
std::tm At(int h, int m, int s) {
    std::tm t{};
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
}

TEST(SavedGameNumbers, GeneralFormWithSevenSignificantDigits) {
    // Values with an exponent from -5 to 6 are written plainly, the rest with E and at least two
    // exponent digits: 1234567 stays as it is, 10000000 becomes 1E+07. Rounding to seven digits
    // comes first, so 359.99997 is written as 360. Negative zero, NaN and infinity become 0; JSON
    // has no way to write the last two.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {90.0f, "90"},          {0.0f, "0"},           {-0.0f, "0"},
        {-3.0f, "-3"},          {0.5f, "0.5"},         {-3.25f, "-3.25"},
        {0.1f, "0.1"},          {123.456f, "123.456"}, {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},                 {10000000.0f, "1E+07"},
        {0.00001f, "0.00001"},  {0.000001f, "1E-06"},  {-0.0000012345f, "-1.2345E-06"},
        {359.99997f, "360"},    {1.2345678f, "1.234568"},
        {std::numeric_limits<float>::quiet_NaN(), "0"}, {std::numeric_limits<float>::infinity(), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(SavedGameFormat::FormatNumber(c.value), c.text) << c.value;
}

TEST(SavedGameDocument, WritesTheFixedShapeByteForByte) {
    SavedGameInfo game;
    game.sceneName = "Farm";
    game.gameTitle = "Fort \"A\" game_03:07:09";
    // The braces fill in the id first and the category second, while the document writes catId
    // before id: {3, 1, ...} comes out as "catId": 1,"id": 3.
    game.items.push_back({3, 1, "Barrel", {1.5f, 0, -2}, {0, 90, 0}});
    game.items.push_back({7, 0, "House_01", {100, 0.25f, 12345678.0f}, {0, 359.5f, 0}});
    // Each object is followed by a comma, the last one too, so a list with objects ends in "},]".
    // That is not strict JSON, and Read has to accept it.
    EXPECT_EQ(SavedGameFormat::Write(game),
              "{ \"scene_name\": \"Farm\",\"custom_game_title\": \"Fort \\\"A\\\" game_03:07:09\",\"objects\": ["
              "{\"catId\": 1,\"id\": 3,\"prefab\": \"Barrel\",\"px\": 1.5,\"py\": 0,\"pz\": -2,\"rx\": 0,\"ry\": 90,\"rz\": 0},"
              "{\"catId\": 0,\"id\": 7,\"prefab\": \"House_01\",\"px\": 100,\"py\": 0.25,\"pz\": 1.234568E+07,"
              "\"rx\": 0,\"ry\": 359.5,\"rz\": 0},]}");

    // Without objects there is no comma to leave behind, and the list is a plain [].
    SavedGameInfo empty;
    empty.sceneName = "Desert";
    empty.gameTitle = "x";
    EXPECT_EQ(SavedGameFormat::Write(empty), "{ \"scene_name\": \"Desert\",\"custom_game_title\": \"x\",\"objects\": []}");
}

TEST(SavedGameDocument, ReadsWhatOlderVersionsWroteAndSurvivesBrokenOnes) {
    // A document as the older game wrote it, trailing comma and all.
    const auto old = SavedGameFormat::Read(
        "{ \"scene_name\": \"Farm\",\"custom_game_title\": \"Fort game_03:07:09\",\"objects\": ["
        "{\"catId\": 2,\"id\": 5,\"prefab\": \"Tree\",\"px\": -1.25,\"py\": 3,\"pz\": 1E+07,\"rx\": 0,\"ry\": 45,\"rz\": 0},"
        "{\"id\": 9},]}");
    ASSERT_TRUE(old.ok) << old.error;
    EXPECT_EQ(old.game.sceneName, "Farm");
    EXPECT_EQ(old.game.gameTitle, "Fort game_03:07:09");
    ASSERT_EQ(old.game.items.size(), 2u);
    EXPECT_EQ(old.game.items[0].categoryId, 2);
    EXPECT_EQ(old.game.items[0].prefabName, "Tree");
    EXPECT_FLOAT_EQ(old.game.items[0].pos.x, -1.25f);
    EXPECT_FLOAT_EQ(old.game.items[0].pos.z, 1e7f);
    EXPECT_FLOAT_EQ(old.game.items[0].rot.y, 45);
    EXPECT_EQ(old.game.items[1].id, 9);  // missing keys read as empty or 0
    EXPECT_EQ(old.game.items[1].prefabName, "");

    // A comma inside a string is the title's own, not a trailing one.
    const auto commas = SavedGameFormat::Read("{ \"scene_name\": \"Farm\",\"custom_game_title\": \"a,]\",\"objects\": []}");
    ASSERT_TRUE(commas.ok);
    EXPECT_EQ(commas.game.gameTitle, "a,]");

    // Our own writer's output reads back equal, control characters in the title included.
    SavedGameInfo game;
    game.sceneName = "Town";
    game.gameTitle = "tab\there \x01 \\ \"q\" game_01:02:03";
    game.items.push_back({1, 4, "Car \"red\"", {0.1f, 2.5f, -300}, {10, 20, 30}});
    const std::string doc = SavedGameFormat::Write(game);
    // JSON does not allow raw control characters inside a string, so the tab must have been
    // written as an escape.
    EXPECT_EQ(doc.find('\t'), std::string::npos);
    const auto back = SavedGameFormat::Read(doc);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.game.gameTitle, game.gameTitle);
    EXPECT_EQ(back.game.items[0].prefabName, "Car \"red\"");
    EXPECT_FLOAT_EQ(back.game.items[0].pos.x, 0.1f);

    // Cut in half, not JSON at all, the wrong shape: an error and no crash.
    for (const std::string& bad : {doc.substr(0, doc.size() / 2), std::string("garbage"), std::string("[1,2]"),
                                  std::string("")}) {
        // Half a document, plain text and no text fail to parse, while [1,2] is valid JSON whose
        // top level is not an object. All of them must give ok == false together with a message.
        const auto r = SavedGameFormat::Read(bad);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_FALSE(r.error.empty());
    }
    // Mistyped values and non-finite or oversized numbers.
    const auto odd = SavedGameFormat::Read(
        "{\"scene_name\": 5,\"objects\": [7, {\"id\": 300,\"px\": 1e300,\"prefab\": 1}, {\"id\": \"x\",\"catId\": -1}]}");
    // Wrong types inside a well-formed document don't fail the read. The number used as scene name
    // reads as empty, the bare 7 in the list is skipped, and 1e300 is too large for a float, which
    // leaves the third entry; its "x" and -1 both read as 0.
    ASSERT_TRUE(odd.ok);
    EXPECT_EQ(odd.game.sceneName, "");
    ASSERT_EQ(odd.game.items.size(), 1u);  // the object with an infinite float position is dropped
    EXPECT_EQ(odd.game.items[0].id, 0);
    EXPECT_EQ(odd.game.items[0].categoryId, 0);
}

TEST(SavedGameDocument, ReadingCapsTheObjectCount) {
    SavedGameInfo game;
    game.items.resize(50, SavedItem{1, 1, "Box", {}, {}});
    // The second argument is the most objects Read will return: of the 50 written, 10 come back.
    EXPECT_EQ(SavedGameFormat::Read(SavedGameFormat::Write(game), 10).game.items.size(), 10u);
}

// The members depend on their order. They are built from top to bottom, so the log and the folder
// exist before the store opens, and destroyed from bottom to top, so the store is closed before
// its folder is deleted.
class SavedGames : public ::testing::Test {
protected:
    engine::DebugLog log{"test"};
    // A real store file, so a save is a real transaction; the folder goes after the store.
    struct TempDir {
        std::filesystem::path path;
        TempDir() {
            std::string pattern = (std::filesystem::temp_directory_path() / "saved-games-XXXXXX").string();
            // mkdtemp replaces the X's in place, so it needs a writable buffer, and it creates a
            // folder with a name of its own, so test runs at the same time don't share a store.
            path = mkdtemp(pattern.data());
        }
        ~TempDir() { std::filesystem::remove_all(path); }
    } tempDir;
    std::filesystem::path dir = tempDir.path;
    engine::SettingsStore store = engine::SettingsStore::Open(dir.string(), log);

    SavedGameInfo Game(const char* scene, int objects) {
        SavedGameInfo g;
        g.sceneName = scene;
        // The index serves as id and as x position, so a test can tell items apart after reading
        // them back. The id is 8 bits wide and would repeat after 256 objects.
        for (int i = 0; i < objects; ++i) g.items.push_back({uint8_t(i), 2, "Crate", {float(i), 0, 1}, {0, 0, 0}});
        return g;
    }
};

TEST_F(SavedGames, TitlesAreTypedTextAndTwelveHourTimeCleanedOfSeparatorsAndControls) {
    // The clock has twelve hours and no AM or PM, so 03:07:09 and 15:07:09 give the same title,
    // and midnight is written as 12. Titles are therefore not unique by themselves.
    EXPECT_EQ(GameSavingManager::MakeTitle("Fort", At(15, 7, 9)), "Fort game_03:07:09");
    EXPECT_EQ(GameSavingManager::MakeTitle("Fort", At(0, 0, 1)), "Fort game_12:00:01");
    EXPECT_EQ(GameSavingManager::MakeTitle("", At(9, 30, 0)), " game_09:30:00");
    // The separator has to go, because a title that contained it would split into two entries when
    // the list is read.
    EXPECT_EQ(GameSavingManager::MakeTitle("a|||b\nc\x7f", At(12, 0, 0)), "abc game_12:00:00");
    const std::string longRussian = GameSavingManager::MakeTitle(std::string(40, 'x') + "Крепость", At(1, 1, 1));
    // The typed part is cut to 32 characters before the time is added, so the ending stays whole
    // however long the text is.
    EXPECT_EQ(longRussian, std::string(32, 'x') + " game_01:01:01");
    EXPECT_EQ(GameSavingManager::MakeTitle("Крепость", At(1, 1, 1)), "Крепость game_01:01:01");
}

TEST_F(SavedGames, SaveListReadAndRemove) {
    const std::string a = GameSavingManager::SaveGame(store, "A game_01:00:00", Game("Farm", 2));
    const std::string b = GameSavingManager::SaveGame(store, "B game_01:00:05", Game("Town", 0));
    EXPECT_EQ(a, "A game_01:00:00");
    EXPECT_EQ(store.GetString("all_game_titles"), "A game_01:00:00|||B game_01:00:05");
    EXPECT_FALSE(store.dirty());  // document and list went out in one save
    {
        // A second store on the same folder sees only what reached the disk. The block closes it
        // again before the test goes on with the first one.
        engine::SettingsStore reopened = engine::SettingsStore::Open(dir.string(), log);
        EXPECT_EQ(GameSavingManager::GetSavedGamesList(reopened).size(), 2u);
        EXPECT_TRUE(GameSavingManager::GetSavedGame(reopened, b).ok);
    }

    const auto read = GameSavingManager::GetSavedGame(store, a);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.game.sceneName, "Farm");
    // Game() leaves the title empty, so this one comes from the title given to SaveGame.
    EXPECT_EQ(read.game.gameTitle, a);
    ASSERT_EQ(read.game.items.size(), 2u);
    EXPECT_FLOAT_EQ(read.game.items[1].pos.x, 1);

    // The same title twice never makes a second entry of one title.
    const std::string again = GameSavingManager::SaveGame(store, "A game_01:00:00", Game("Farm", 1));
    // A title already in use gets a number at its end, and the returned string is the one to use
    // from then on; the old title still leads to the first save.
    EXPECT_EQ(again, "A game_01:00:00 (2)");
    EXPECT_EQ(GameSavingManager::GetSavedGamesList(store),
              (std::vector<std::string>{"A game_01:00:00", "B game_01:00:05", "A game_01:00:00 (2)"}));
    EXPECT_EQ(GameSavingManager::GetSavedGame(store, a).game.items.size(), 2u);  // the first kept

    EXPECT_TRUE(GameSavingManager::RemoveGame(store, a));
    // Removing the first entry takes its separator along, so the list does not begin with "|||".
    EXPECT_EQ(store.GetString("all_game_titles"), "B game_01:00:05|||A game_01:00:00 (2)");
    EXPECT_FALSE(store.HasKey(a));
    GameSavingManager::RemoveGame(store, b);
    GameSavingManager::RemoveGame(store, again);
    EXPECT_EQ(store.GetString("all_game_titles"), "");
    // Once the list has been emptied, the next save has to start it afresh, without a separator in
    // front.
    GameSavingManager::SaveGame(store, "C game_02:00:00", Game("Farm", 0));
    EXPECT_EQ(store.GetString("all_game_titles"), "C game_02:00:00");
}

TEST_F(SavedGames, ListEntriesThatCouldNameOtherSettingsAreNeverUsedAsKeys) {
    store.SetInt("coins", 500);
    // Only the Fort entry has the shape of a title. "coins" has no time at its end, "x game_1:2:3"
    // has one-digit fields, and "(x)" is not a number like the "(2)" that SaveGame adds. The long
    // run of bars also leaves empty pieces that must be skipped.
    store.SetString("all_game_titles", "coins|||Fort game_03:07:09|||||||| x game_1:2:3|||A game_01:00:00 (x)");
    store.SetString("Fort game_03:07:09", "{ \"scene_name\": \"Farm\",\"custom_game_title\": \"Fort\",\"objects\": []}");
    EXPECT_EQ(GameSavingManager::GetSavedGamesList(store), std::vector<std::string>{"Fort game_03:07:09"});
    // Being in the list is not enough: "coins" is listed, yet reading, removing and saving under
    // it are all refused, and the setting keeps its 500. SaveGame reports the refusal by returning
    // an empty title.
    EXPECT_FALSE(GameSavingManager::GetSavedGame(store, "coins").ok);
    GameSavingManager::RemoveGame(store, "coins");
    EXPECT_EQ(store.GetInt("coins"), 500);
    EXPECT_TRUE(GameSavingManager::SaveGame(store, "coins", Game("Farm", 0)).empty());
    EXPECT_EQ(store.GetInt("coins"), 500);

    // A listed title whose document is gone or broken reads as an error.
    store.SetString("all_game_titles", "Fort game_03:07:09|||Gone game_01:01:01");
    // Here the title is well formed and listed but has no document under its key; below, the
    // document exists but breaks off in the middle. Both must come back as errors.
    EXPECT_FALSE(GameSavingManager::GetSavedGame(store, "Gone game_01:01:01").ok);
    store.SetString("Fort game_03:07:09", "{ \"scene_name\": \"Fa");
    EXPECT_FALSE(GameSavingManager::GetSavedGame(store, "Fort game_03:07:09").ok);
}

}  // namespace
