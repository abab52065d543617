// The sandbox inventory window in a match: its call button, tabs and item buttons, locked
// items, and placing from it.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/UIRoot.h"
#include "game/character/Characters.h"
#include "game/match/GameController.h"
#include "game/sandbox/InventoryObject.h"
#include "game/ui/InventoryItemButton.h"
#include "game/ui/InventoryWidget.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/support/MatchHarness.h"

using namespace game;

namespace {

// Runs one test client's view of a match. Each helper takes the client's index and does its lookup
// inside h.As, because UIRoot::Get() and NetSession::Get() work on the current client.
class InventoryWindow : public ::testing::Test {
protected:
    MatchHarness h;

    template <class T>
    T* Find(int i, const std::string& id) {
        T* out = nullptr;
        h.As(i, [&] { out = engine::UIRoot::Get().Find<T>(id); });
        return out;
    }
    // False both for an id that does not exist and for an element hidden by itself or a parent.
    bool Shown(int i, const std::string& id) {
        bool shown = false;
        h.As(i, [&] {
            if (auto* e = engine::UIRoot::Get().Find(id)) shown = e->IsVisibleInHierarchy();
        });
        return shown;
    }
    // False when there is no such button or when the button itself turns the click down.
    bool Click(int i, const std::string& id) {
        bool clicked = false;
        h.As(i, [&] {
            if (auto* b = engine::UIRoot::Get().Find<engine::Button>(id)) clicked = b->Click();
        });
        return clicked;
    }
    // Counts the networked objects this client knows that carry an InventoryObject; the comparison
    // adds 0 or 1 for each view.
    size_t Placed(int i) {
        size_t n = 0;
        h.As(i, [&] {
            for (const auto& [id, view] : net::NetSession::Get()->views()) n += view->GetComponent<InventoryObject>() != nullptr;
        });
        return n;
    }
};

TEST_F(InventoryWindow, TabsItemsLocksAndAPlacementThatClosesTheWindow) {
    ClientOptions create;
    create.create = "yard";
    create.mode = "Sandbox";
    create.map = "Proto01";
    const int i = h.AddClient(create);
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(i); }, 900));
    ASSERT_TRUE(h.StepUntil([&] { return Shown(i, "inventory"); }));
    EXPECT_FALSE(Shown(i, "inventory_window"));
    ASSERT_TRUE(Click(i, "inventory"));
    // The window's state is read after a frame here and after the tab clicks below.
    h.Step();
    ASSERT_TRUE(Shown(i, "inventory_window"));
    for (const char* tab : {"inv_tab_Props", "inv_tab_Buildings", "inv_tab_Vehicles", "inv_tab_OtherVehicles",
                            "inv_tab_Pets", "inv_tab_Horses", "inv_tab_Food"})
        EXPECT_TRUE(Shown(i, tab)) << tab;
    EXPECT_TRUE(Shown(i, "inv_item_0_Crate")) << "the first category is open";

    // A car the player has not bought is locked and does nothing.
    ASSERT_TRUE(Click(i, "inv_tab_Vehicles"));
    h.Step();
    // The number in an item id is its category's place in the tab order above: 0 for Props, 2 for
    // Vehicles.
    auto* pickup = Find<InventoryItemButton>(i, "inv_item_2_Pickup");
    ASSERT_NE(pickup, nullptr);
    EXPECT_TRUE(pickup->locked());
    // An unlocked car in the same category shows that the lock belongs to the item, not the tab.
    EXPECT_FALSE(Find<InventoryItemButton>(i, "inv_item_2_Sedan")->locked());
    // The click's result is left open; what counts is that nothing is placed and the window stays.
    Click(i, "inv_item_2_Pickup");
    // Lets the match run on, since a placed object takes time to appear and a count of 0 would
    // prove nothing right after the click.
    h.Run(1);
    EXPECT_EQ(Placed(i), 0u);
    EXPECT_TRUE(Shown(i, "inventory_window"));

    // A prop is placed and the window gets out of the way.
    ASSERT_TRUE(Click(i, "inv_tab_Props"));
    h.Step();
    ASSERT_TRUE(Click(i, "inv_item_0_Crate"));
    h.Step();
    EXPECT_FALSE(Shown(i, "inventory_window"));
    // The window closes within a frame, but the object arrives later, so its count is polled.
    // Exactly one must come from one click.
    ASSERT_TRUE(h.StepUntil([&] { return Placed(i) == 1; }));
}

TEST_F(InventoryWindow, InBattleRoyaleTheCallButtonComesWithTheFight) {
    const int i = h.AddClient();
    ASSERT_TRUE(h.QuickMatch(i, GameMode::BattleRoyalePvP, 900));
    h.Run(1);
    EXPECT_FALSE(Shown(i, "inventory"));
    // Raises the start event by hand as this client, instead of waiting for the round to begin.
    h.As(i, [&] { GameController::BattleRoyaleStarted->Invoke(); });
    ASSERT_TRUE(h.StepUntil([&] { return Shown(i, "inventory"); }));
}

}  // namespace
