// Reopening saved maps from the menu's list when what the store holds is not what this
// game wrote: broken documents, unknown maps, names nobody may place, far too many objects.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Label.h"
#include "game/sandbox/GameSavingManager.h"
#include "game/ui/LoadSavedGameScreen.h"
#include "game/ui/ScreenManager.h"
#include "tests/support/MatchHarness.h"

using namespace game;

namespace {

// Parses a fresh report on each call, so a lambda polled by StepUntil sees the client's present
// state and not a snapshot.
nlohmann::json Report(MatchHarness& h, int i) { return nlohmann::json::parse(h.client(i).Report()); }

// Writes saved games into client i's store as some other version of the game might have.
void Store(MatchHarness& h, int i, const std::map<std::string, std::string>& documents) {
    h.As(i, [&] {
        engine::SettingsStore& store = h.client(i).app().store();
        std::string titles;
        for (const auto& [title, doc] : documents) {
            // The separator goes before every title but the first, so the list neither starts nor
            // ends with one. The std::map hands the titles over sorted, whatever order the caller
            // wrote them in.
            titles += (titles.empty() ? "" : GameSavingManager::kSeparator) + title;
            store.SetString(title, doc);
        }
        // Each document sits under its full title as the key, and this one entry lists those
        // titles, so the two must name the same games.
        store.SetString(GameSavingManager::kTitlesKey, titles);
        store.Save();
    });
}

// px goes in as bare JSON text, so a caller can pass a number that no float holds. The index i
// only picks the row: twelve objects share a pz, so i = 0 to 11 gives 2, i = 12 gives 4 and i =
// 109 gives 20.
std::string Object(const std::string& prefab, const std::string& px, int i) {
    return "{\"catId\": 0,\"id\": 1,\"prefab\": \"" + prefab + "\",\"px\": " + px + ",\"py\": 0,\"pz\": " +
           std::to_string(2 + (i / 12) * 2) + ",\"rx\": 0,\"ry\": 90,\"rz\": 0},";
}

// Each Object ends in a comma so that calls can be joined by plain concatenation. The array
// therefore closes after a trailing comma, which the loader has to accept: the "Fine" game is
// written this way and must open.
std::string Document(const std::string& scene, const std::string& title, const std::string& objects) {
    return "{ \"scene_name\": \"" + scene + "\",\"custom_game_title\": \"" + title + "\",\"objects\": [" + objects + "]}";
}

// A true return says only that the script was accepted, not that the game opened. The outcome is
// read from error, which takes the newest entry of the client's error list, or an empty string if
// there is none. The title is the part before " game_", while the store's keys are the full
// titles.
bool Load(MatchHarness& h, int i, const std::string& title, std::string& error) {
    std::vector<std::string> errors;
    if (!h.client(i).script().Load("0 load " + title + "\n", errors)) return false;
    h.Step(3);
    error = h.client(i).errors().empty() ? "" : h.client(i).errors().back();
    return true;
}

TEST(SavedGameLoad, ABrokenDocumentOrAnUnknownMapHidesTheOverlayReportsAndOpensNoRoom) {
    MatchHarness h;
    const int player = h.AddClient();
    const std::string valid = Document("Proto01", "Fine game_01:00:00", Object("Crate", "0", 0));
    // Half of a valid document ends in the middle of its JSON, so it fails at parsing. The
    // Atlantis one parses and fails only at its map name, which covers a second way out of
    // loading. The valid one shows that its bad neighbours do not spoil it.
    Store(h, player, {{"Broken game_01:00:00", valid.substr(0, valid.size() / 2)},
                      {"Atlantis game_01:00:00", Document("Atlantis", "Atlantis game_01:00:00", "")},
                      {"Fine game_01:00:00", valid}});
    ASSERT_TRUE(h.StepUntil([&] { return Report(h, player)["screen"] == "MainMenu"; }, 300));
    ASSERT_EQ(Report(h, player)["savedGames"].size(), 3u);

    for (const char* title : {"Broken", "Atlantis"}) {
        std::string error;
        ASSERT_TRUE(Load(h, player, title, error));
        EXPECT_NE(error.find("could not be opened"), std::string::npos) << title << ": " << error;
        h.Run(2);
        h.As(player, [&] {
            // The screen is inspected after two more seconds, so an overlay that was shown and
            // never taken down would be caught here.
            ScreenManager* m = ScreenManager::instance.get();
            EXPECT_FALSE(m->loadingShown()) << title;
            auto* screen = dynamic_cast<LoadSavedGameScreen*>(m->loadSavedGameScreen);
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(screen->errorLabel->visible()) << title;
            EXPECT_FALSE(screen->errorLabel->text.empty());
        });
        EXPECT_FALSE(Report(h, player).contains("room")) << title;
    }
    // The list still holds everything, and the sound one opens.
    EXPECT_EQ(Report(h, player)["savedGames"].size(), 3u);
    // Loading the good game last, on the same client, proves that the two failures left nothing
    // behind that blocks a later load.
    std::string error;
    ASSERT_TRUE(Load(h, player, "Fine", error));
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(player); }, 900));
    EXPECT_EQ(Report(h, player)["room"]["name"], "Fine game_01:00:00");
}

TEST(SavedGameLoad, TheNewRoomsMasterPlacesOnlyPlaceableThingsAtFinitePointsUpToTheMapsLimit) {
    MatchHarness h;
    const int player = h.AddClient();
    // Eight forged entries and 110 walls: the map takes 100 objects.
    std::string objects;
    // The forged entries come before the walls on purpose: if they used up places in the limit,
    // only 92 walls would fit and the count of 100 below would fail. The doubled backslash reaches
    // the document as a JSON escape, so that name ends in a line break once parsed.
    for (const char* name : {"GameController", "NoSuchThing", "", "../Crate", "Crate\\n"})
        objects += Object(name, "0", 0);
    // A float ends near 3.4e38, so these values are finite as doubles and overflow when narrowed
    // to float.
    for (const char* far : {"1e39", "-1e39", "1e300"}) objects += Object("Crate", far, 0);
    // x runs from -11 to 11 in steps of 2 and Object moves each dozen one row on, so no two walls
    // share a point. Wall 109, for example, stands at x = -9, z = 20.
    for (int i = 0; i < 110; ++i) objects += Object("Wall", std::to_string((i % 12) * 2 - 11), i);
    Store(h, player, {{"Big game_01:00:00", Document("proto01", "Big game_01:00:00", objects)}});
    ASSERT_TRUE(h.StepUntil([&] { return Report(h, player)["screen"] == "MainMenu"; }, 300));

    std::string error;
    ASSERT_TRUE(Load(h, player, "Big", error));
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(player); }, 900));
    // Waits for at least 100, then runs on for a second, so that a wall placed beyond the limit
    // has time to show up before the exact count.
    ASSERT_TRUE(h.StepUntil([&] { return Report(h, player)["placed"].size() >= 100; }, 300));
    h.Run(1);
    const auto report = Report(h, player);
    // The document says "proto01", so this also checks that the map is found whatever the case of
    // its name.
    EXPECT_EQ(report["room"]["map"], "Proto01");
    EXPECT_EQ(report["room"]["gameType"], "Sandbox");
    ASSERT_EQ(report["placed"].size(), 100u);
    for (const auto& p : report["placed"]) {
        EXPECT_EQ(p["item"], "Wall");
        for (const auto& c : p["pos"]) EXPECT_LT(std::abs(double(c)), 1000.0);
    }
}

}  // namespace
