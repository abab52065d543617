// The shop and the free coins through their screens, as a player taps them.
#include <functional>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "game/economy/BoughtFlags.h"
#include "game/economy/LocalStore.h"
#include "game/economy/ProfileKeys.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"
#include "game/services/AdsController.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/VideoAdsController.h"
#include "game/combat/Arsenal.h"
#include "game/ui/FreeMoneyScreen.h"
#include "game/ui/GunPropsWidget.h"
#include "game/ui/PlayerShopPreview.h"
#include "game/ui/ShopController.h"
#include "tests/game/ui/ScreensFixture.h"

namespace {

// Opens the shop on a fresh client and reads its state back. Call OpenShopWith first: the other
// helpers dereference objects that exist only once the client's game is running. Reads go through
// h.As so that they see the app of the client asked for, which matters when one test holds several
// clients.
struct ShopTest : ScreensFixture {
    // One client at level 1 (the revolver opens there) with `coins`, the shop open.
    int OpenShopWith(int coins) {
        const int i = AddClient();
        h.As(i, [&] {
            // Experience and coins are set before the tap, so the shop opens with the level and
            // balance the test asked for.
            StatisticsManager::AddExp(StatisticsManager::PlayerExpLevels[0]);
            LocalStore::SetCurrencyBalance(coins);
        });
        EXPECT_TRUE(Tap(i, "shop"));
        h.Step();
        EXPECT_TRUE(Screens(i).shopScreen->isActive);
        return i;
    }
    // The pointer is fetched inside h.As, since the instance is looked up per client, and is
    // dereferenced without a check. It must not be called before the shop controller exists.
    ShopController& Shop(int i) {
        ShopController* shop = nullptr;
        h.As(i, [&] { shop = ShopController::instance.get(); });
        return *shop;
    }
    // Carries a value out of h.As, whose callback returns nothing here. T must be default
    // constructible, and a pointer read this way stays owned by the client.
    template <class T>
    T Read(int i, const std::function<T()>& read) {
        T value{};
        h.As(i, [&] { value = read(); });
        return value;
    }
    int Balance(int i) { return Read<int>(i, [] { return LocalStore::currencyBalance(); }); }
    std::string SelectedGun(int i) {
        return Read<std::string>(i, [] { return StorageController::GetPlayerSelectedGun(StorageController::SelectedPlayer()); });
    }
    // Gives the test control over how a video ends: Complete, Close before the end, or a failure
    // chosen through failMode.
    HouseAdNetwork& House(int i) {
        HouseAdNetwork* house = nullptr;
        h.As(i, [&] { house = AdsController::instance.get()->videoAdsController()->houseNetwork(); });
        return *house;
    }
};

TEST_F(ShopTest, BuyingAtExactlyTheBalanceAndOneCoinShort) {
    struct Case {
        int coins;
        bool buys;
    };
    // The revolver costs 40, so 40 coins buy it and leave 0, while 39 are refused and stay 39.
    // Each pass adds its own client, so the purchase in the first does not carry over to the
    // second.
    for (const Case c : {Case{40, true}, Case{39, false}}) {
        SCOPED_TRACE(c.coins);
        const int i = OpenShopWith(c.coins);
        ASSERT_TRUE(Tap(i, "section_guns"));
        ASSERT_TRUE(Tap(i, "shop_item_Revolver"));
        ASSERT_TRUE(Shown(i, "buy"));
        EXPECT_FALSE(Shown(i, "apply"));
        ASSERT_TRUE(Tap(i, "buy"));
        h.Step();
        const bool bought = Read<bool>(i, [] { return BoughtFlags::IsSet("Revolver"); });
        EXPECT_EQ(bought, c.buys);
        if (c.buys) {
            EXPECT_EQ(Balance(i), 0);
            EXPECT_FALSE(Shown(i, "buy"));
            EXPECT_TRUE(Shown(i, "apply"));
            // Buying also applies the gun, so the apply button is shown with the label for a gun
            // already chosen, without a further tap.
            EXPECT_EQ(Shop(i).ApplyBtnLabel->text, "Applied");
            EXPECT_EQ(SelectedGun(i), "Revolver") << "a bought gun goes straight into the hands";
            EXPECT_FALSE(Shown(i, "not_enough_money_panel"));
        } else {
            EXPECT_EQ(Balance(i), 39);
            EXPECT_TRUE(Shown(i, "not_enough_money_panel"));
            // The panel must close on OK and leave the offer as it was, so the player can try
            // again later.
            EXPECT_TRUE(Tap(i, "not_enough_money_ok"));
            EXPECT_FALSE(Shown(i, "not_enough_money_panel"));
            EXPECT_TRUE(Shown(i, "buy")) << "nothing else changed";
        }
    }
}

TEST_F(ShopTest, ApplyChoosesTheGunOfTheNextSpawnAndOnlyForBoughtGuns) {
    const int i = OpenShopWith(1000);
    ASSERT_TRUE(Tap(i, "shop_item_Revolver"));
    ASSERT_TRUE(Tap(i, "buy"));
    ASSERT_TRUE(Tap(i, "shop_item_Pistol"));  // free: owned from the start
    EXPECT_FALSE(Shown(i, "buy"));
    ASSERT_TRUE(Tap(i, "apply"));
    EXPECT_EQ(SelectedGun(i), "Pistol");
    // The stored choice, saved, is what the character spawns with in the next match.
    EXPECT_EQ(Read<std::string>(i, [] {
                  return engine::App::Get().store().GetString(ProfileKeys::GunKey(StorageController::SelectedPlayer()));
              }),
              "Pistol");
    // Nothing is waiting to be written: applying saves the choice itself and does not depend on a
    // later save.
    EXPECT_FALSE(Read<bool>(i, [] { return engine::App::Get().store().dirty(); }));
    EXPECT_EQ(Read<std::string>(i, [&] { return Shop(i).playerShopPreview()->SelectedGunId(); }), "Pistol");

    // A gun not bought is shown in the hands but never applied; a locked one offers nothing.
    ASSERT_TRUE(Tap(i, "shop_item_SMG"));
    EXPECT_FALSE(Shown(i, "buy")) << "locked: level 3";
    EXPECT_FALSE(Shown(i, "apply"));
    // The apply button is hidden for this gun, so the method is called directly to check that it
    // refuses by itself and does not rely on the button being out of reach.
    h.As(i, [&] { Shop(i).ApplyBought(); });
    EXPECT_EQ(SelectedGun(i), "Pistol");
    ASSERT_TRUE(Tap(i, "back"));
    h.Step();
    EXPECT_EQ(Read<std::string>(i, [&] { return Shop(i).playerShopPreview()->SelectedGunId(); }), "Pistol")
        << "leaving the shop puts the applied gun back";
}

// The gun on show is held in the menu character's right hand (it follows the guard pose),
// in place of the figure's stand-in gun; choosing another swaps it, one gun at a time.
TEST_F(ShopTest, TheGunOnShowIsInTheRightHand) {
    // No coins are needed: tapping an item is enough to show its gun, even when it is locked.
    const int i = OpenShopWith(0);
    auto check = [&](const char* gunId) {
        h.As(i, [&] {
            PlayerShopPreview* preview = Shop(i).playerShopPreview();
            ASSERT_NE(preview, nullptr);
            engine::GameObject* gun = preview->gun();
            ASSERT_NE(gun, nullptr);
            EXPECT_EQ(gun->name(), std::string("Gun_") + gunId);
            const engine::Transform* hand = nullptr;
            // Climbs from the gun's parent towards the root, so the gun may sit several levels
            // below the hand and still be found.
            for (const engine::Transform* t = gun->transform().parent(); t; t = t->parent())
                if (t->gameObject().name() == "HandR") hand = t;
            ASSERT_NE(hand, nullptr) << "the gun hangs off the hand";
            // Being a descendant of the hand does not prove it is near it, so the world distance
            // is checked as well.
            EXPECT_LT(glm::length(gun->transform().position() - hand->position()), 0.8f);
            int guns = 0, standInsShown = 0;
            // A std::function rather than auto, because the lambda calls itself by name. It covers
            // the whole figure, so a gun left behind anywhere on it is counted.
            std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& t) {
                const engine::GameObject& o = t.gameObject();
                // rfind with position 0 matches only at the start, making this a prefix test. A
                // gun already marked destroyed is not counted, as it may still hang in the tree.
                guns += o.name().rfind("Gun_", 0) == 0 && !o.isDestroyed();
                standInsShown += o.name() == "HeldGunPlaceholder" && o.activeSelf();
                for (const engine::Transform* child : t.children()) walk(*child);
            };
            walk(preview->transform());
            EXPECT_EQ(guns, 1);
            EXPECT_EQ(standInsShown, 0);
        });
    };
    check("Pistol");
    ASSERT_TRUE(Tap(i, "shop_item_SMG"));
    h.Step();
    check("SMG");
}

TEST_F(ShopTest, TheGunPanelShowsTheGunInHandAgainstTheBestOnSale) {
    const int i = OpenShopWith(0);
    // Both lambdas look the objects up again on each call, so a comparison always uses the current
    // state and not one kept from before a tap.
    auto panel = [&] { return Shop(i).gunPropsWidget.get(); };
    auto inHand = [&] { return Read<std::string>(i, [&] { return Shop(i).playerShopPreview()->SelectedGunId(); }); };
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(Shown(i, "gun_props")) << "the guns section opens with the gun in hand";
    EXPECT_EQ(Read<std::string>(i, [&] { return panel()->gunId(); }), inHand());

    struct Case {
        const char* gun;
        bool melee;
    };
    // None of these guns is bought: the panel follows the tapped item, whatever its price or
    // level. The chainsaw covers the melee case.
    for (const Case c : {Case{"Pistol", false}, Case{"Minigun", false}, Case{"Sniper", false}, Case{"Chainsaw", true}}) {
        SCOPED_TRACE(c.gun);
        ASSERT_TRUE(Tap(i, std::string("shop_item_") + c.gun));
        EXPECT_TRUE(Shown(i, "gun_props"));
        h.As(i, [&] {
            GunPropsWidget& p = *panel();
            EXPECT_EQ(p.gunId(), c.gun);
            EXPECT_EQ(engine::UIRoot::Get().Find<engine::Label>("gun_level")->text, "1/1");
            const WeaponDef& gun = *Arsenal::Get().Find(c.gun);
            for (int s = 0; s < GunPropsWidget::kStatCount; ++s) {
                const auto stat = GunPropsWidget::Stat(s);
                SCOPED_TRACE(GunPropsWidget::kStatIds[s]);
                // A bar is the gun's measure divided by the best on sale. If the best were 50 and
                // this gun had 20, the bar would stand at 0.4, and the best gun itself fills it to
                // 1.
                EXPECT_NEAR(p.Fill(stat), GunPropsWidget::Measure(gun, stat) / GunPropsWidget::Best(stat), 1e-4f);
            }
            EXPECT_GT(p.Fill(GunPropsWidget::Damage), 0);
            // Compares two truths: the ammo figure must be a dash for the melee weapon and must
            // not be one for the others.
            EXPECT_EQ(p.Figure(GunPropsWidget::Ammo) == "-", c.melee) << "a melee weapon has no magazine";
            // The figure is the accuracy rounded to the nearest whole number, so 72.6 is shown as
            // 73.
            EXPECT_EQ(p.Figure(GunPropsWidget::Accuracy),
                      std::to_string(int(std::lround(gun.gunInfo.current().accuracy))));
        });
        // Tap returns false both for a missing control and for one that cannot be used, so this
        // holds whether the button is hidden or disabled.
        EXPECT_FALSE(Tap(i, "gun_upgrade")) << "guns have one level";
    }
    // The fullest bar of each kind belongs to some gun on sale.
    h.As(i, [] {
        // Best is the divisor of every bar, so it must be above zero for each stat.
        for (int s = 0; s < GunPropsWidget::kStatCount; ++s) EXPECT_GT(GunPropsWidget::Best(GunPropsWidget::Stat(s)), 0);
    });

    ASSERT_TRUE(Tap(i, "section_vehicles"));
    EXPECT_FALSE(Shown(i, "gun_props"));
    // The last gun tapped was the chainsaw, which was never bought. Coming back must drop it and
    // show the gun in hand.
    ASSERT_TRUE(Tap(i, "section_guns"));
    EXPECT_TRUE(Shown(i, "gun_props"));
    EXPECT_EQ(Read<std::string>(i, [&] { return panel()->gunId(); }), inHand())
        << "back in the guns section: the gun in hand again";
    ASSERT_TRUE(Tap(i, "back"));
    h.Step();
    EXPECT_FALSE(Shown(i, "gun_props")) << "left with the shop";
}

TEST_F(ShopTest, SectionsSwapTheCharacterForTheItemOnItsStand) {
    const int i = OpenShopWith(0);
    ASSERT_TRUE(Tap(i, "section_vehicles"));
    engine::GameObject* first = Shop(i).shopCarHolder();
    ASSERT_NE(first, nullptr) << "the first car is shown at once";
    // The character is moved far below the stand and not removed, so its preview can still be read
    // while a car is on show. Returning to the guns section puts it back at height 0.
    EXPECT_LT(Shop(i).playerShopPreview()->transform().localPosition().y, -50);
    // Two taps with no frame between them: the pickup is replaced before it has been through a
    // single Step.
    ASSERT_TRUE(Tap(i, "shop_item_2_Pickup"));
    ASSERT_TRUE(Tap(i, "shop_item_2_SportCar"));
    h.Step();
    // Looks for all three cars in the world by name, so one left over from an earlier tap would
    // raise the count above 1.
    EXPECT_EQ(Read<int>(i, [] {
                  int previews = 0;
                  for (const char* id : {"ShopPreview_2_Sedan", "ShopPreview_2_Pickup", "ShopPreview_2_SportCar"})
                      previews += engine::App::Get().world().Find(id) != nullptr;
                  return previews;
              }),
              1) << "only the last tapped stands";
    ASSERT_TRUE(Tap(i, "section_guns"));
    h.Step();
    EXPECT_EQ(Shop(i).shopCarHolder(), nullptr);
    EXPECT_EQ(Shop(i).playerShopPreview()->transform().localPosition().y, 0);

    // A section with nothing to sell lists nothing, and buying then does nothing.
    h.As(i, [&] {
        // Called directly, so the empty section is reached without a button for it. With no item
        // listed, the buy handler has nothing to act on and must return without charging.
        Shop(i).OnBtnChangeMode(ProductMode::Hats);
        EXPECT_TRUE(Shop(i).tempList.empty());
        Shop(i).OnBuyBtnClick();
    });
    EXPECT_EQ(Balance(i), 0);
}

TEST_F(ShopTest, FreeCoinsPayOncePerVideoAndNothingForAFailureOrASkip) {
    const int i = OpenShopWith(10);
    ASSERT_TRUE(Tap(i, "free_coins"));
    h.Step(2);  // the screen subscribes one frame after it starts
    auto* screen = Read<FreeMoneyScreen*>(i, [&] { return dynamic_cast<FreeMoneyScreen*>(Screens(i).freeMoneyScreen); });
    ASSERT_TRUE(screen->isActive);

    ASSERT_TRUE(Tap(i, "get_free_money"));
    ASSERT_TRUE(House(i).showing());
    h.As(i, [&] {
        // Both reports arrive before any frame passes, so the payment must be guarded at once and
        // not by a later update. One video pays 5: 10 becomes 15, and a double payment would give
        // 20.
        House(i).Complete();
        House(i).RepeatLastCompletion();  // a network that reports the end twice
    });
    EXPECT_EQ(Balance(i), 15);
    EXPECT_TRUE(Shown(i, "free_coins_reward"));
    EXPECT_FALSE(Shown(i, "free_coins_offer"));
    // The message gives way to the offer by itself after a short time, with no tap needed.
    h.Run(1.3);
    EXPECT_FALSE(Shown(i, "free_coins_reward"));
    EXPECT_TRUE(Shown(i, "free_coins_offer"));

    ASSERT_TRUE(Tap(i, "get_free_money"));
    // A skip is the player's choice, so it pays nothing and shows no failure message, unlike the
    // failed video below.
    h.As(i, [&] { House(i).Close(); });  // closed before the end
    EXPECT_EQ(Balance(i), 15);
    EXPECT_FALSE(Shown(i, "free_coins_failed"));

    // The network now fails when asked to show a video, so the tap leads straight to the failure
    // message and the balance stays at 15.
    h.As(i, [&] { House(i).failMode = HouseAdNetwork::FailMode::Show; });
    ASSERT_TRUE(Tap(i, "get_free_money"));
    EXPECT_EQ(Balance(i), 15);
    EXPECT_TRUE(Shown(i, "free_coins_failed"));
    h.Run(1.3);
    EXPECT_FALSE(Shown(i, "free_coins_failed"));
    EXPECT_TRUE(Shown(i, "free_coins_offer"));
}

}  // namespace
