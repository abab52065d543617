/*
 * Checks the list of maps at two levels: the real maps.json of the game's content, loaded through
 * LoadMapList, and small texts handed straight to ParseMapList. A bad entry costs only itself,
 * while a text that isn't a JSON list yields no maps at all. In both cases the call returns false
 * and explains itself in the error string.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/util/ContentPath.h"
#include "game/match/MapLayout.h"

using namespace game;

TEST(MapList, ContentListsEveryMapOnceAndEveryGameTypeOnSeveral) {
    std::vector<Map> maps;
    std::string error;
    ASSERT_TRUE(LoadMapList(engine::ContentPath("maps.json"), maps, error)) << error;
    // Together with the count of distinct ids below, this rules out duplicates: kMapCount entries
    // with kMapCount different ids means each id occurs once.
    ASSERT_EQ(maps.size(), size_t(kMapCount));
    std::set<MapID> ids;
    std::map<GameMode, int> mapsPerMode;
    for (const Map& m : maps) {
        ids.insert(m.mapID);
        EXPECT_FALSE(m.name.empty()) << SceneName(m.mapID);
        EXPECT_FALSE(m.icon.empty()) << SceneName(m.mapID);
        EXPECT_FALSE(m.compModes.empty()) << SceneName(m.mapID);
        for (GameMode mode : m.compModes) ++mapsPerMode[mode];
    }
    EXPECT_EQ(ids.size(), size_t(kMapCount));
    // Walks the modes rather than the map's keys, so a mode that no map lists is read as 0 and
    // fails instead of going unnoticed.
    for (int i = 0; i < kGameModeCount; ++i)
        EXPECT_GE(mapsPerMode[GameMode(i)], 3) << ToString(GameMode(i));
}

TEST(MapList, BadEntriesAreSkippedAndTheRestKept) {
    // The valid entry put first in every case; used again as the second entry, it makes the
    // duplicate.
    const std::string good =
        R"({"mapID": "Dust2", "name": "Dust 2", "icon": "dust2", "order": 5,
            "compModes": ["PvP"]})";
    struct Case {
        const char* what;
        std::string entry;
        const char* reason;
    } cases[] = {
        {"unknown map",
         R"({"mapID": "Moon", "name": "M", "icon": "m", "order": 1, "compModes": []})",
         "unknown map 'Moon'"},
        {"unknown game type",
         R"({"mapID": "Lava", "name": "L", "icon": "l", "order": 1, "compModes": ["PvP", "Tag"]})",
         "unknown game type 'Tag'"},
        {"missing field", R"({"mapID": "Lava", "name": "L", "icon": "l", "compModes": []})",
         "\"order\" is required"},
        {"wrong type",
         R"({"mapID": "Lava", "name": "L", "icon": "l", "order": "1", "compModes": []})",
         "\"order\" must be a whole number"},
        {"listed twice", good, "Dust2 is listed twice"},
        {"not an object", "42", "must be an object"},
    };
    for (const Case& c : cases) {
        std::vector<Map> maps;
        std::string error;
        // False means that something was wrong, not that nothing was loaded: the good entry must
        // still be in maps.
        EXPECT_FALSE(ParseMapList("[" + good + ", " + c.entry + "]", maps, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("skipped"), std::string::npos) << c.what;
        // For the duplicate case this also shows that the second copy is dropped and not added.
        ASSERT_EQ(maps.size(), 1u) << c.what;
        EXPECT_EQ(maps[0].mapID, MapID::Dust2);
        EXPECT_EQ(maps[0].order, 5);
        EXPECT_TRUE(maps[0].Supports(GameMode::PvP));
        EXPECT_FALSE(maps[0].Supports(GameMode::Sandbox));
    }
}

TEST(MapList, ABrokenOrMissingFileLoadsNothing) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"[{\"mapID\": ", "not valid JSON"},
        {"{\"maps\": []}", "expected a list of maps"},
        {"", "not valid JSON"},
    };
    for (const Case& c : cases) {
        std::vector<Map> maps;
        std::string error;
        EXPECT_FALSE(ParseMapList(c.text, maps, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(maps.empty());
    }
    std::vector<Map> maps;
    std::string error;
    // The error must carry the path, so that a failed load tells which file was wanted.
    EXPECT_FALSE(LoadMapList("/nonexistent/maps.json", maps, error));
    EXPECT_NE(error.find("/nonexistent/maps.json"), std::string::npos) << error;
}
