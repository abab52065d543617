/*
 * Launches the app on a content folder and checks what the catalogue managers hold afterwards, how
 * lookups fall back, and what is bought, locked or saved. Content has to be in place before
 * Launch, because that is when it is read; a second Launch shows what the first one saved. Broken
 * files are run as a table of cases, each pairing a damaged or absent file with the error it must
 * log and a check that the remaining content is still usable. The last test reloads scenes and
 * makes sure one set of managers stays.
 */
#include <functional>
#include <set>

#include "EconomyFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/util/ContentPath.h"
#include "game/economy/DataModel.h"
#include "game/economy/InvItemsPrefabDatabase.h"
#include "game/economy/LocalStore.h"
#include "game/economy/ShopItem.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"

using namespace game;

namespace {

using Catalogue = EconomyFixture;

// Looks the instance up on each call, so it follows a new Launch. A reference kept from before a
// Launch may be stale. Call it after Launch, since it needs an instance to exist.
DataModel& Data() { return *DataModel::instance.get(); }
InvItemsPrefabDatabase& Sandbox() { return *InvItemsPrefabDatabase::instance.get(); }

// A match on part of a line is enough, so callers can give just the file name or the core of the
// message.
bool HasError(engine::App& app, const std::string& text) {
    for (const std::string& line : app.log().errors())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(Catalogue, ShippedContentLoadsWithoutErrors) {
    // Replaces the fixture's own folder with the real content, and must come before Launch, which
    // reads it.
    contentDir = engine::ContentDir();
    Launch();
    EXPECT_EQ(app->log().errors(), std::vector<std::string>{});

    // An assertion, because the code below takes the first character.
    ASSERT_GE(Data().Players.size(), 6u);
    std::set<std::string> unique;
    std::vector<std::string> ids;
    for (const CharacterData& character : Data().Players) {
        SCOPED_TRACE(character.shopItem.id);
        EXPECT_GE(character.skins.size(), 2u);
        EXPECT_LE(character.skins.size(), 4u);
        // Inserting an id that is already in the set gives false, so a duplicate fails here, with
        // the id shown by the trace.
        EXPECT_TRUE(unique.insert(character.shopItem.id).second);
        ids.push_back(character.shopItem.id);
    }
    // The names must also come in the order of the characters, not just form the same set.
    EXPECT_EQ(Data().CharacterTemplateNames(), ids);
    // Nobody has chosen a character in this run, so the first one is selected.
    EXPECT_EQ(StorageController::SelectedPlayer(), Data().Players.front().shopItem.id);
    EXPECT_EQ(Data().Maps.size(), size_t(kMapCount));
    EXPECT_FALSE(Data().PreviewGuns.empty());
    EXPECT_NE(Data().teamA_Color, Data().teamB_Color);

    std::set<std::string> sandboxIds;
    for (const InventoryCategoryData& category : Sandbox().InventoryCategories)
        for (const InvItemPrefabData& item : category.items) sandboxIds.insert(item.id);
    EXPECT_TRUE(sandboxIds.count("0_PortalIn"));
    EXPECT_TRUE(sandboxIds.count("0_TrackingStation"));
    for (InventoryCategoryType shopSection : {InventoryCategoryType::Vehicles, InventoryCategoryType::OtherVehicles,
                                              InventoryCategoryType::Pets, InventoryCategoryType::Horses})
        EXPECT_FALSE(Sandbox().GetCategoryItems(shopSection).empty()) << ToString(shopSection);
}

TEST_F(Catalogue, MapsSortHighestOrderFirstAndLookupsFallBack) {
    Launch();
    // Stops the test before the indexing below if a map was not loaded.
    ASSERT_EQ(Data().Maps.size(), 3u);
    EXPECT_EQ(Data().Maps[0].order, 9);
    EXPECT_EQ(Data().Maps[1].order, 5);
    EXPECT_EQ(Data().Maps[2].order, 1);
    EXPECT_EQ(Data().GetMap(MapID::Lava).name, "Lava");
    EXPECT_EQ(Data().GetMap(MapID::Farm).mapID, MapID::Bank);  // unknown: the first after sorting

    std::set<MapID> drawn;
    // If both maps are equally likely, a hundred draws miss one of them with a chance of about 2
    // in 2^100. Comparing whole sets also shows that the third map does not turn up.
    for (int i = 0; i < 100; ++i) drawn.insert(Data().GetMapForMode(GameMode::TeamFight));
    EXPECT_EQ(drawn, (std::set<MapID>{MapID::Dust2, MapID::Lava}));
    // Proto01 is not one of the three loaded maps. It is the answer when no map offers the mode.
    EXPECT_EQ(Data().GetMapForMode(GameMode::PlantBomb), MapID::Proto01);
}

TEST_F(Catalogue, SkinIndexIsDrawnAmongTheCharactersSkins) {
    Launch();
    std::set<int> soldier, ranger;
    // The chance that one of three equally likely skins stays undrawn in 200 tries is negligible,
    // and an index out of range would show up as an extra member of the set.
    for (int i = 0; i < 200; ++i) {
        soldier.insert(Data().GetRandomSkinIndex("Soldier"));
        ranger.insert(Data().GetRandomSkinIndex("Ranger"));
    }
    EXPECT_EQ(soldier, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(ranger, (std::set<int>{0, 1}));
    EXPECT_EQ(Data().GetRandomSkinIndex("Nobody"), 0);
    EXPECT_EQ(Data().GetPlayerId("")->shopItem.id, "Soldier");
    // An unknown name gives null here, whereas the skin lookup above turns it into index 0.
    // Callers have to check this result.
    EXPECT_EQ(Data().GetPlayerId("Nobody"), nullptr);
}

TEST_F(Catalogue, SelectedPlayerNamingNoCharacterBecomesTheFirstAndIsSaved) {
    for (const char* stored : {"Ghost", ""}) {
        SCOPED_TRACE(stored);
        // The first launch brings up the storage so that a bad choice can be written. The second
        // then starts with that choice already stored.
        Launch();
        StorageController::SetSelectedPlayer(stored);
        Launch();
        EXPECT_EQ(StorageController::SelectedPlayer(), "Soldier");
        // The corrected choice must reach the save as well, not just the value in memory.
        EXPECT_EQ(SavedString("SelectedPlayer"), "Soldier");
    }
    StorageController::SetSelectedPlayer("Ranger");
    Launch();
    EXPECT_EQ(StorageController::SelectedPlayer(), "Ranger");  // a known choice stays
}

TEST_F(Catalogue, BoughtAndLockedRules) {
    Launch();
    // These positions and their prices depend on the fixture's content; changing it means changing
    // the expectations below.
    const PlayerGunPrefabData& pistol = Data().PreviewGuns[0];  // price 0
    const PlayerGunPrefabData& ak = Data().PreviewGuns[1];      // price 50, opens at level 1
    const ShopItemData& ranger = Data().Players[1].shopItem;    // price 0, opens at level 2
    const InvItemPrefabData& sedan = Sandbox().GetCategoryItems(InventoryCategoryType::Vehicles).at(0);

    // A free catalogue item is bought with no flag; a free character is not.
    EXPECT_TRUE(pistol.IsBought());
    EXPECT_FALSE(ranger.IsBought());
    EXPECT_FALSE(ak.IsBought());
    EXPECT_FALSE(sedan.IsBought());
    // The second argument is what comes back when nothing is stored, so -1 shows that being free
    // did not write a flag.
    EXPECT_EQ(SavedInt("Pistol_", -1), -1);

    // Level 0: below both opening levels.
    EXPECT_TRUE(ak.IsLocked());
    EXPECT_TRUE(ranger.IsLocked());
    EXPECT_FALSE(sedan.IsLocked());  // opens at level 0
    // 20 points make level 1 and 30 make level 2, so the gun opens one step before the character.
    StatisticsManager::SetExp(20);   // level 1
    EXPECT_FALSE(ak.IsLocked());
    EXPECT_TRUE(ranger.IsLocked());
    StatisticsManager::SetExp(30);  // level 2
    EXPECT_FALSE(ranger.IsLocked());

    // A bought item is never locked, whatever the level.
    StatisticsManager::SetExp(0);
    // Done back at 0 points, where both items were locked at the start, so the purchase alone
    // opens them.
    ranger.SetIsBought(true);
    ak.SetIsBought(true);
    // The flag is stored under the item's id followed by an underscore.
    EXPECT_EQ(SavedInt("Ranger_"), 1);
    EXPECT_TRUE(ranger.IsBought());
    EXPECT_FALSE(ranger.IsLocked());
    EXPECT_FALSE(ak.IsLocked());

    // A character template's ShopItem reads the same flag.
    engine::GameObject* template_ = app->world().Create("Ranger");
    // The component is built from the same data and so reads the flag saved above, with no
    // purchase of its own.
    EXPECT_TRUE(template_->AddComponent<ShopItem>(ranger)->IsBought());
}

// One way to damage the content. The file is a path relative to the content folder, and the error
// is a part of the expected message.
struct BrokenCase {
    const char* name;
    const char* file;
    const char* text;  // null: the file is missing
    const char* error;
    std::function<void()> check;  // what is still there, and how lookups fall back
};

// GoogleTest finds this by overload and prints the case's name instead of its raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// The economy fixture is not itself parameterised, so the parameter interface is added beside it
// to make TEST_P work.
class BrokenContent : public EconomyFixture, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContent, ReportsTheFileAndKeepsTheRest) {
    const BrokenCase& c = GetParam();
    if (c.text)
        WriteContent(c.file, c.text);
    else
        std::filesystem::remove(contentDir / c.file);
    // Comes after the damage is done, because the files are read here.
    Launch();
    EXPECT_TRUE(HasError(*app, c.error)) << testing::PrintToString(app->log().errors());
    EXPECT_TRUE(HasError(*app, c.file));
    // Runs after the launch, which is why the lambdas in the table can use Data() and Sandbox().
    c.check();
}

const BrokenCase kBrokenCases[] = {
    {"characters not json", "catalogue/characters.json", "{\"characters\": [", "not valid JSON",
     [] {
         // With no characters at all, the lookups must still answer: null for the character and 0
         // for the skin.
         EXPECT_TRUE(Data().Players.empty());
         EXPECT_EQ(Data().GetPlayerId(""), nullptr);
         EXPECT_EQ(Data().GetRandomSkinIndex("Soldier"), 0);
         EXPECT_EQ(StorageController::SelectedPlayer(), "");  // nothing to fall back to
         EXPECT_TRUE(StorageController::IsFirstLaunch());      // the set-up waits for characters
         // Guns and maps come from other files, so a broken character file must not cost them.
         EXPECT_EQ(Data().PreviewGuns.size(), 2u);
         EXPECT_EQ(Data().Maps.size(), 3u);
     }},
    {"characters missing", "catalogue/characters.json", nullptr, "cannot open",
     [] { EXPECT_TRUE(Data().CharacterTemplateNames().empty()); }},
    {"one bad character", "catalogue/characters.json",
     R"({"characters": [{"id": "Soldier", "skins": [{"name": "a"}]},
                        {"id": "Ranger", "price": -3, "skins": [{"name": "a"}]},
                        {"id": "Scout", "skins": []},
                        {"id": "Pilot", "skins": [{"name": "a", "body": [2, 0, 0]}]},
                        {"id": "Soldier", "skins": [{"name": "b"}]},
                        {"id": "Heavy", "skins": [{"name": "a", "body": [1, 0, 0]}]}]})",
     "characters[1]: \"price\" must be a whole number >= 0",
     [] {
         // Four of the six entries are dropped: a negative price, no skins, a colour part of 2 and
         // a repeated id. The first Soldier wins over the second.
         EXPECT_EQ(Data().CharacterTemplateNames(), (std::vector<std::string>{"Soldier", "Heavy"}));
         // Heavy moves up to index 1 once the bad entries are gone. Its colour has three parts,
         // and the fourth is filled in as 1.
         EXPECT_EQ(Data().Players[1].skins[0].body, glm::vec4(1, 0, 0, 1));
     }},
    {"unknown sandbox category", "catalogue/sandbox.json",
     R"({"categories": [{"name": "Boats", "categoryType": "Boats", "items": []},
                        {"name": "Props", "categoryType": "Props", "items": [{"id": "Crate"}, {"id": 7}]}]})",
     "unknown \"categoryType\" \"Boats\"",
     [] {
         // The unknown category goes, but the one after it is still read.
         ASSERT_EQ(Sandbox().InventoryCategories.size(), 1u);
         // Within a good category items are judged one by one: Crate stays, and the entry whose id
         // is a number is left out.
         EXPECT_EQ(Sandbox().GetCategoryItems(InventoryCategoryType::Props).size(), 1u);
         EXPECT_TRUE(Sandbox().GetCategoryItems(InventoryCategoryType::Vehicles).empty());
     }},
    {"guns not an array", "catalogue/guns.json", R"({"previewGuns": {}})", "\"previewGuns\" must be an array",
     [] {
         EXPECT_TRUE(Data().PreviewGuns.empty());
         EXPECT_EQ(Data().Players.size(), 2u);
     }},
    {"bad team colour", "catalogue/datamodel.json",
     R"({"privacyPolicyUrl": "https://example.org/p", "teamA_Color": "blue", "storeType": "Nowhere"})",
     "\"teamA_Color\" must be",
     [] {
         // Fields stand or fall separately: the address is kept, the unreadable colour takes its
         // default and the unknown store type becomes GooglePlay.
         EXPECT_EQ(Data().privacyPolicyUrl, "https://example.org/p");
         EXPECT_EQ(Data().teamA_Color, CatalogueSettings{}.teamA_Color);
         EXPECT_EQ(Data().storeType, StoreType::GooglePlay);
     }},
    {"maps missing", "maps.json", nullptr, "maps.json",
     [] {
         EXPECT_TRUE(Data().Maps.empty());
         // With no maps, the mode lookup gives the same fallback as for a mode that no map offers,
         // and GetMap still returns a map that can be read.
         EXPECT_EQ(Data().GetMapForMode(GameMode::TeamFight), MapID::Proto01);
         EXPECT_EQ(Data().GetMap(MapID::Dust2).name, "");
         EXPECT_EQ(Data().Players.size(), 2u);
     }},
};

// GoogleTest accepts just letters, digits and underscores in these names, so "maps missing"
// becomes "maps_missing".
INSTANTIATE_TEST_SUITE_P(Catalogue, BrokenContent, testing::ValuesIn(kBrokenCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST_F(Catalogue, FirstManagersSurviveSceneLoadsAndLaterCopiesGo) {
    Launch();
    // Each load of this scene adds a fresh set of managers, which is how the later copies come
    // about.
    app->scenes().Register("MainMenu", [this](engine::App& a) { AddEconomyManagers(a.world(), contentDir.string()); });
    app->scenes().Register("Dust2", [](engine::App&) {});
    DataModel* first = DataModel::instance.get();
    LocalStore::SetCurrencyBalance(4);
    // Dust2 adds no managers, so the first ones have to survive it by themselves. MainMenu comes
    // up twice, each time bringing copies that must go.
    for (const char* scene : {"Dust2", "MainMenu", "Dust2", "MainMenu"}) {
        app->scenes().LoadScene(scene);
        app->Frame(0.02);
    }
    // The same object, not just an equal one: a later copy must not take over the instance.
    EXPECT_EQ(DataModel::instance.get(), first);
    // Counting the objects in the world shows that the copies are really gone and not merely
    // ignored.
    EXPECT_EQ(app->world().FindObjectsOfType<DataModel>().size(), 1u);
    EXPECT_EQ(app->world().FindObjectsOfType<LocalStore>().size(), 1u);
    EXPECT_EQ(app->world().FindObjectsOfType<InvItemsPrefabDatabase>().size(), 1u);
    // The balance set before the four loads is unchanged, so the later copies did not reset it.
    EXPECT_EQ(LocalStore::currencyBalance(), 4);
}

}  // namespace
