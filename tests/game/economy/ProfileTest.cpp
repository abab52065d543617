/*
 * Runs the player's stored profile (coins, purchases, names, experience) through real starts of
 * the game on one data folder. Each test calls Launch, changes state through the static functions
 * of LocalStore, StorageController and StatisticsManager, and reads the result back twice: from
 * the running game and, through SavedInt or SavedString, from disk. A second Launch in the same
 * test closes the first run and starts another on the same folder, so it shows what survives a
 * restart.
 */
#include <algorithm>
#include <limits>
#include <vector>

#include "EconomyFixture.h"
#include "game/economy/LocalStore.h"
#include "game/economy/PlayerGunPrefabData.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"

using namespace game;

namespace {

using Profile = EconomyFixture;

// Builds just enough of a gun to buy: the id names its storage key and the price decides the
// charge.
PlayerGunPrefabData Gun(const char* id, int price) {
    PlayerGunPrefabData gun;
    gun.id = id;
    gun.price = price;
    return gun;
}

TEST_F(Profile, FreshInstallGetsTenCoinsAndTheDefaultCharacterOnce) {
    Launch();
    EXPECT_EQ(LocalStore::currencyBalance(), 10);
    EXPECT_EQ(StorageController::PlayerName(), "Player");
    EXPECT_EQ(StatisticsManager::PlayerExp(), 0);
    EXPECT_EQ(StatisticsManager::PlayerLevel() + 1, 1);
    EXPECT_EQ(StatisticsManager::CurrentLvlExpRatio(), 0.0f);
    EXPECT_EQ(StorageController::SelectedPlayer(), "Soldier");
    EXPECT_FALSE(StorageController::IsFirstLaunch());
    // Already on disk: a crash right after the first start keeps the set-up.
    EXPECT_EQ(SavedInt("Currency", -1), 10);
    EXPECT_EQ(SavedInt("IsFirstLaunch"), 1);  // stored inverted
    EXPECT_EQ(SavedString("SelectedPlayer"), "Soldier");

    LocalStore::SetCurrencyBalance(0);  // spent it all: 0 is not "never set up"
    StorageController::SetSelectedPlayer("Ranger");
    Launch();
    EXPECT_EQ(LocalStore::currencyBalance(), 0);
    EXPECT_EQ(StorageController::SelectedPlayer(), "Ranger");
}

struct PurchaseCase {
    const char* name;
    int balance;
    int price;
    bool bought;
    int balanceAfter;
};

// GoogleTest finds this overload by argument type and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.name; }

class Purchase : public EconomyFixture, public testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchase, ChargesAndStoresTheItemTogetherOrChangesNothing) {
    const PurchaseCase& c = GetParam();
    Launch();
    LocalStore::SetCurrencyBalance(c.balance);
    std::vector<int> balances;
    // Subscribed after the balance is set up, so the list holds only what BuyItem announces.
    LocalStore::CurrencyBalanceChanged->Subscribe([&](int b) { balances.push_back(b); });
    const PlayerGunPrefabData gun = Gun("AK", c.price);

    EXPECT_EQ(LocalStore::BuyItem(gun), c.bought);
    EXPECT_EQ(LocalStore::currencyBalance(), c.balanceAfter);
    EXPECT_EQ(gun.IsBought(), c.bought);
    // A purchase announces the new balance exactly once; a refusal announces nothing.
    EXPECT_EQ(balances, c.bought ? std::vector<int>{c.balanceAfter} : std::vector<int>{});
    EXPECT_EQ(SavedInt("Currency", -1), c.balanceAfter);  // saved at once, not at shutdown
    // Ownership is stored under the id plus an underscore. After a refusal the key reads as the
    // default 0.
    EXPECT_EQ(SavedInt("AK_"), c.bought ? 1 : 0);

    // The gun object outlives the restart but ownership does not live in it: IsBought must find
    // the answer in the new run's storage.
    Launch();
    EXPECT_EQ(LocalStore::currencyBalance(), c.balanceAfter);
    EXPECT_EQ(gun.IsBought(), c.bought);
}

INSTANTIATE_TEST_SUITE_P(Wallet, Purchase,
                         testing::Values(PurchaseCase{"price equal to the balance", 50, 50, true, 0},
                                         PurchaseCase{"one coin short", 49, 50, false, 49},
                                         PurchaseCase{"a fresh wallet of ten", 10, 10, true, 0}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameterized test's name, so the spaces have to go.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(Profile, AnItemBoughtTwiceIsChargedOnce) {
    Launch();
    LocalStore::SetCurrencyBalance(120);
    const PlayerGunPrefabData gun = Gun("AK", 50);
    EXPECT_TRUE(LocalStore::BuyItem(gun));
    // The second call still returns true, since the item is owned, but takes no coins: 120 - 50 =
    // 70, not 20.
    EXPECT_TRUE(LocalStore::BuyItem(gun));
    EXPECT_EQ(LocalStore::currencyBalance(), 70);
    // A free item is owned already: nothing is charged or stored.
    EXPECT_TRUE(LocalStore::BuyItem(Gun("Pistol", 0)));
    EXPECT_EQ(LocalStore::currencyBalance(), 70);
    // -7 is the fallback for an absent key, so getting it back proves that nothing was written,
    // not even a 0.
    EXPECT_EQ(SavedInt("Pistol_", -7), -7);
}

TEST_F(Profile, MatchRewardsAddUpAndSaturate) {
    Launch();
    LocalStore::GiveMoney(25);
    EXPECT_EQ(SavedInt("Currency", -1), 35);
    // The balance is 35 here, so a plain sum would overflow int; it must stop at the maximum
    // instead.
    LocalStore::GiveMoney(std::numeric_limits<int>::max());
    EXPECT_EQ(LocalStore::currencyBalance(), std::numeric_limits<int>::max());
    StatisticsManager::AddExp(std::numeric_limits<int>::max());
    StatisticsManager::AddExp(1);
    EXPECT_EQ(StatisticsManager::PlayerExp(), std::numeric_limits<int>::max());
    // 499 is the last zero-based level, however far the total runs past the table.
    EXPECT_EQ(StatisticsManager::PlayerLevel(), 499);
}

TEST_F(Profile, WritesLandUnderTheirKeysAndAreSavedAtOnce) {
    Launch();
    StorageController::SetPlayerName("Ace");
    StorageController::SetPlayerSelectedGun("Soldier", "AK");
    StorageController::IncreaseWinsCount();
    StorageController::IncreaseWinsCount();
    StorageController::SetAutoShootEnabled(1);
    StorageController::SetIsFirstLaunch(true);
    StatisticsManager::AddExp(35);

    EXPECT_EQ(SavedString("PlayerName"), "Ace");
    EXPECT_EQ(SavedString("Soldier_gun"), "AK");
    EXPECT_EQ(SavedInt("mult_score"), 2);
    EXPECT_EQ(SavedInt("Autoshoot"), 1);
    // Setting the flag to true stores 0 because it is kept inverted; the fallback -1 tells that 0
    // from a missing key.
    EXPECT_EQ(SavedInt("IsFirstLaunch", -1), 0);
    EXPECT_EQ(SavedInt("PlayerExp"), 35);
    EXPECT_EQ(StorageController::GetPlayerSelectedGun("Soldier"), "AK");
    EXPECT_EQ(StorageController::GetPlayerSelectedGun("Ranger"), "");
    EXPECT_TRUE(StorageController::AutoShootEnabled());
    EXPECT_TRUE(StorageController::IsFirstLaunch());
    StorageController::SetAutoShootEnabled(2);  // only 1 means on
    EXPECT_FALSE(StorageController::AutoShootEnabled());
}

TEST_F(Profile, ExperienceEventsReportEveryChangeAndEachLevelRise) {
    std::vector<int> exps, levels;
    // The subscriptions go in before the first frame; made after Launch they would miss the 0
    // reported when the manager starts.
    Launch([&] {
        StatisticsManager::ExpChanged->Subscribe([&](int e) { exps.push_back(e); });
        StatisticsManager::LevelRaised->Subscribe([&](int l) { levels.push_back(l); });
    });
    EXPECT_EQ(exps, std::vector<int>{0});  // once when the manager starts
    StatisticsManager::AddExp(19);
    StatisticsManager::AddExp(1);   // 20: level 1
    StatisticsManager::AddExp(30);  // 50: past 30 and 41, level 3
    StatisticsManager::SetExp(0);   // going down raises nothing
    EXPECT_EQ(exps, (std::vector<int>{0, 19, 20, 50, 0}));
    // A jump over several thresholds raises one event with the level reached: from 20 to 50
    // reports 3 and skips 2.
    EXPECT_EQ(levels, (std::vector<int>{1, 3}));
}

TEST_F(Profile, DevelopmentBuildGrantsEachStartReleaseNever) {
    developmentBuild = true;
    Launch();
    // The 10 starting coins come once per device, the 9999 on each development start, so the
    // second start below ends at 10 + 2 * 9999.
    EXPECT_EQ(LocalStore::currencyBalance(), 10 + 9999);
    EXPECT_EQ(StatisticsManager::PlayerExp(), 5 + 999);
    Launch();
    EXPECT_EQ(LocalStore::currencyBalance(), 10 + 2 * 9999);
    EXPECT_EQ(StatisticsManager::PlayerExp(), 2 * (5 + 999));
    developmentBuild = false;
    // A release start adds nothing, yet keeps what the development starts have already stored.
    Launch();
    EXPECT_EQ(LocalStore::currencyBalance(), 10 + 2 * 9999);
    EXPECT_EQ(StatisticsManager::PlayerExp(), 2 * (5 + 999));
}

}  // namespace
