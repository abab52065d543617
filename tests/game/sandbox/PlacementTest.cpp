/*
 * Runs two real clients, the room's creator and a guest, and checks that placed sandbox objects
 * end up the same on both. Code that touches one client's singletons or characters runs inside
 * h.As for that client, while h.Run, h.Step and h.StepUntil advance the game between those calls.
 * A placement starts as a request on one client, is carried out by the master and then shows up on
 * both, so the tests wait for a result before they check it. Objects are followed across clients
 * by view id, because each client holds its own copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/Characters.h"
#include "game/economy/InvItemsPrefabDatabase.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "game/sandbox/InventoryObject.h"
#include "game/sandbox/PlayerInventoryManager.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/support/MatchHarness.h"

using namespace game;

namespace {

// A sandbox room on a map with an inventory: the creator (master) and a guest.
class Placement : public ::testing::Test {
protected:
    MatchHarness h;
    int owner = -1, guest = -1;

    // The guest joins by room name, so the creator has to be in the room first. Setup ends only
    // when the guest has spawned and the owner counts two characters, because later tests look up
    // the guest's character on the owner's side as well.
    void SetUp() override {
        ClientOptions create;
        create.create = "build";
        create.mode = "Sandbox";
        create.map = "Proto01";
        owner = h.AddClient(create);
        ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(owner); }, 900));
        ClientOptions join;
        join.join = "build";
        guest = h.AddClient(join);
        ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(guest) && Characters(owner) == 2; }, 900));
    }

    int Characters(int i) {
        int n = 0;
        h.As(i, [&] { n = int(RoomCharacters(GameController::instance.get()).size()); });
        return n;
    }

    // Null while client i has no character of its own. The pointer belongs to that client's copy
    // of the game, so calls that use its singletons go through h.As(i, ...).
    PlayerInventoryManager* Manager(int i) {
        PlayerInventoryManager* m = nullptr;
        h.As(i, [&] {
            if (CharacterMotor* c = OurCharacter()) m = c->gameObject().GetComponent<PlayerInventoryManager>();
        });
        return m;
    }

    // Looks in client i's own database. The loops run to the end, so if two categories held the
    // same prefab name the later one would be returned; an unknown name gives null.
    const InvItemPrefabData* Item(int i, const std::string& prefab) {
        const InvItemPrefabData* out = nullptr;
        h.As(i, [&] {
            for (const auto& c : InvItemsPrefabDatabase::instance.get()->InventoryCategories)
                for (const auto& item : c.items)
                    if (item.prefabName == prefab) out = &item;
        });
        return out;
    }

    // The prefab must exist in the database and client i must have a character, since both
    // pointers are used directly. Requested means only that the request went out; the object
    // itself appears some steps later. Manager(i) enters h.As again from inside h.As, so nested
    // calls for one client have to keep working.
    PlayerInventoryManager::CreateResult Place(int i, const std::string& prefab) {
        auto result = PlayerInventoryManager::CreateResult::NotOurs;
        const InvItemPrefabData* item = Item(i, prefab);
        h.As(i, [&] { result = Manager(i)->CreateItem(*item); });
        return result;
    }

    // The placed objects client i sees, by view id.
    std::vector<InventoryObject*> Placed(int i) {
        // Built anew on each call from the live views. An object can be destroyed in any later
        // step, so tests that step the game keep the view id and look the pointer up again.
        std::vector<InventoryObject*> out;
        h.As(i, [&] {
            for (const auto& [id, view] : net::NetSession::Get()->views())
                if (auto* o = view->gameObject().GetComponent<InventoryObject>()) out.push_back(o);
        });
        return out;
    }

    // A view id is the same on both clients, so an id read on one finds the matching copy on the
    // other. Null once client i no longer has the object.
    InventoryObject* PlacedById(int i, int32_t viewId) {
        for (InventoryObject* o : Placed(i))
            if (o->viewId() == viewId) return o;
        return nullptr;
    }

    // Each client has its own ArenaScript, so the limit is set on both; otherwise the asking
    // client and the master would work with different numbers.
    void SetLimit(int objects) {
        for (int i : {owner, guest}) h.As(i, [&] { ArenaScript::instance.get()->maxInvObjectsCount = objects; });
    }
};

TEST_F(Placement, AGuestsObjectIsMadeByTheMasterForTheRoomAndSeenByEveryone) {
    ASSERT_EQ(Place(guest, "Crate"), PlayerInventoryManager::CreateResult::Requested);
    ASSERT_TRUE(h.StepUntil([&] { return Placed(owner).size() == 1 && Placed(guest).size() == 1; }));
    InventoryObject* seen = Placed(guest)[0];
    EXPECT_EQ(seen->prefabName(), "Crate");
    EXPECT_TRUE(seen->view()->isRoomObject());
    EXPECT_EQ(seen->view()->ownerActor(), 0);  // the room's: the master moves it
    h.As(owner, [&] { EXPECT_TRUE(Placed(owner)[0]->isMine()); });
    // It lies in front of the guest, on the ground.
    glm::vec3 guestPos{0};
    h.As(guest, [&] { guestPos = OurCharacter()->transform().position(); });
    const glm::vec3 at = seen->transform().position();
    // Only x and z are compared, so a difference in height between the character's position and
    // the object's does not count towards the distance.
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(guestPos.x, guestPos.z)), 4.5f);

    // Room objects stay when their requester leaves.
    h.DropClient(guest);
    // Time for the departure to be handled. Checked at once, the count of 1 would prove nothing,
    // since the owner might not have noticed the guest leave yet.
    h.Run(3);
    EXPECT_EQ(Placed(owner).size(), 1u);
}

TEST_F(Placement, TheMasterDropsForgedRequests) {
    // Calls the RPC directly instead of going through CreateItem, so the guest's own checks are
    // skipped and the master's handler alone decides.
    auto forge = [&](const std::string& name, glm::vec3 pos) {
        h.As(guest, [&] {
            OurCharacter()->view()->Rpc("CreateSceneObj", net::RpcTarget::MasterClient, name, pos,
                                        glm::quat(1, 0, 0, 0));
        });
    };
    glm::vec3 near{0};
    // Two units from the guest, within the reach the master accepts. The two bad names are sent
    // with this position, so the name is the only ground for dropping them.
    h.As(guest, [&] { near = OurCharacter()->transform().position() + glm::vec3(2, 0, 0); });
    forge("GameController", near);                       // a template, but no placeable item
    forge("NoSuchThing", near);                          // not a template at all
    forge("Crate", near + glm::vec3(500, 0, 0));         // far from the asking player
    // Ordered comparisons with NaN are false, so a plain "distance > limit" test would let this
    // position through; it needs a check of its own.
    forge("Crate", glm::vec3(NAN, 0, 0));                // not a position
    // There is no event to wait for when a request is dropped, so a fixed time passes instead. The
    // valid request below then shows that the RPC does reach the master, and that the empty list
    // came from refusals.
    h.Run(2);
    EXPECT_TRUE(Placed(owner).empty());
    forge("Crate", near);  // the honest form still works
    ASSERT_TRUE(h.StepUntil([&] { return Placed(guest).size() == 1; }));
}

TEST_F(Placement, AtTheLimitANewObjectReplacesAnUncarriedOne) {
    SetLimit(3);
    for (int n = 0; n < 3; ++n) {
        Place(owner, "Barrel");
        // Waits for each barrel before asking for the next, so the count is up to date when the
        // next request is made. For n = 0 it waits for 1 object, for n = 2 for 3, which is the
        // limit.
        ASSERT_TRUE(h.StepUntil([&] { return int(Placed(guest).size()) == n + 1; }));
    }
    Place(guest, "Crate");
    // Waits for the crate by name and not by count: the total is 3 before the request and 3 again
    // after the replacement, so a count could not tell the two apart.
    ASSERT_TRUE(h.StepUntil([&] {
        for (InventoryObject* o : Placed(guest))
            if (o->prefabName() == "Crate") return true;
        return false;
    }));
    // The new crate and the removal of a barrel may arrive at different times, so both lists get
    // time to settle before they are counted.
    h.Run(1);
    EXPECT_EQ(Placed(owner).size(), 3u);
    EXPECT_EQ(Placed(guest).size(), 3u);

    // A client that ignores the limit gets only a few past it.
    for (int n = 0; n < 20; ++n)
        h.As(guest, [&] {
            OurCharacter()->view()->Rpc("CreateSceneObj", net::RpcTarget::MasterClient, std::string("Crate"),
                                        OurCharacter()->transform().position() + glm::vec3(0, 0, 2),
                                        glm::quat(1, 0, 0, 0));
        });
    h.Run(2);
    // These calls skip the replacing that CreateItem led to above, so the master just adds crates
    // until it refuses: 3 objects plus kLimitSlack. The exact match needs the 20 requests to be
    // more than enough to use up the slack.
    EXPECT_EQ(int(Placed(owner).size()), 3 + PlayerInventoryManager::kLimitSlack);
}

// One crate goes through the whole carry, and each part starts from the state the part before
// left: picked up, owned by the guest, walked with, turned, then destroyed. Parts can't be
// reordered or taken out on their own.
TEST_F(Placement, ACarryIsSeenByAllFollowsTheCarrierAndEndsWhenTheObjectGoes) {
    Place(guest, "Crate");
    ASSERT_TRUE(h.StepUntil([&] { return Placed(guest).size() == 1; }));
    h.Run(1);
    const int32_t crateId = Placed(owner)[0]->viewId();

    // The guest looks at the crate and picks it up.
    bool picked = false;
    h.As(guest, [&] {
        CharacterMotor* me = OurCharacter();
        // The pick-up goes by where the character looks, so the aim is set first, half a unit
        // above the crate's position.
        me->TargetAndLookPoint = PlacedById(guest, crateId)->transform().position() + glm::vec3(0, 0.5f, 0);
        picked = Manager(guest)->SelectItemInFront();
    });
    ASSERT_TRUE(picked);
    // SelectItemInFront succeeds before the guest owns the crate; ownership follows over the
    // network. The two clients learn of it separately, so the guest's view is awaited here and the
    // owner's below.
    ASSERT_TRUE(h.StepUntil([&] { return PlacedById(guest, crateId)->isMine(); }));
    int32_t guestActor = 0;
    h.As(guest, [&] { guestActor = net::NetSession::Get()->selfActor(); });
    ASSERT_TRUE(h.StepUntil([&] { return PlacedById(owner, crateId)->view()->ownerActor() == guestActor; }));
    EXPECT_TRUE(PlacedById(owner, crateId)->isSelected()) << "the master sees it carried";
    // The owner's copy of the guest's manager carries it too.
    bool ownerSeesCarry = false;
    // The room holds two characters, so on the owner's side the one that is not its own is the
    // guest's. If none is found the flag stays false and the test fails.
    h.As(owner, [&] {
        for (CharacterMotor* c : RoomCharacters(GameController::instance.get()))
            if (!c->isMine())
                ownerSeesCarry = c->gameObject().GetComponent<PlayerInventoryManager>()->currentItemObject.get() ==
                                 PlacedById(owner, crateId);
    });
    EXPECT_TRUE(ownerSeesCarry);

    // Nobody else can take it from the carrier.
    h.As(owner, [&] { PlacedById(owner, crateId)->view()->RequestOwnership(); });
    // A refused request gives no signal, so the test lets time pass and then checks that the owner
    // actor is still the guest.
    h.Run(1);
    EXPECT_EQ(PlacedById(owner, crateId)->view()->ownerActor(), guestActor);

    // The guest walks: the crate goes along in front, and the master sees it move.
    const glm::vec3 before = PlacedById(owner, crateId)->transform().position();
    h.As(guest, [&] { GameInputController::instance.get()->myJoystick->scriptAxes = {0, -1}; });
    h.Run(1.5);
    h.As(guest, [&] { GameInputController::instance.get()->myJoystick->scriptAxes = {0, 0}; });
    // With the stick released, the crate comes to rest and the owner's copy catches up. Compared
    // while still moving, the two copies would differ by the network delay.
    h.Run(1.5);
    const glm::vec3 carried = PlacedById(guest, crateId)->transform().position();
    EXPECT_GT(glm::distance(carried, before), 2.0f);
    EXPECT_LT(glm::distance(PlacedById(owner, crateId)->transform().position(), carried), 0.5f);

    // Turning: 100 pixels to the right is -50.5 degrees about the up axis.
    float yawBefore = 0, yawAfter = 0;
    h.As(guest, [&] {
        yawBefore = PlacedById(guest, crateId)->transform().eulerAngles().y;
        Manager(guest)->SetRotationDelta(100, 0);
        yawAfter = PlacedById(guest, crateId)->transform().eulerAngles().y;
    });
    // std::fmod keeps the sign of its first argument, so 720 is added to make it positive. A turn
    // of -50.5 gives 669.5, which is 309.5 modulo 360; a yaw that wraps from 20 to 329.5 gives
    // 309.5 too.
    EXPECT_NEAR(std::fmod(yawAfter - yawBefore + 720.0f, 360.0f), 360 - 50.5f, 0.5f);

    // The master destroys it (as damage would): every carrying manager lets go.
    h.As(owner, [&] { net::NetSession::Get()->FindView(crateId)->RequestOwnership(); });
    h.As(guest, [&] { PlacedById(guest, crateId)->ApplyDamage(100, 0); });
    ASSERT_TRUE(h.StepUntil([&] { return Placed(owner).empty() && Placed(guest).empty(); }));
    // The carrying manager may notice only in a later step that its object is gone, so two more
    // steps run before the selection is checked.
    h.Step(2);
    EXPECT_FALSE(Manager(guest)->HasSelection());
}

TEST_F(Placement, ThrowingSendsTheObjectAlongTheCarryLine) {
    Place(guest, "Crate");
    ASSERT_TRUE(h.StepUntil([&] { return Placed(guest).size() == 1; }));
    h.Run(1);
    const int32_t crateId = Placed(guest)[0]->viewId();
    bool picked = false;
    h.As(guest, [&] {
        OurCharacter()->TargetAndLookPoint = PlacedById(guest, crateId)->transform().position() + glm::vec3(0, 0.5f, 0);
        picked = Manager(guest)->SelectItemInFront();
    });
    ASSERT_TRUE(picked);
    ASSERT_TRUE(h.StepUntil([&] { return PlacedById(guest, crateId)->isMine(); }));
    // Lets the carry run for a moment, so that the start point is measured on a carried crate and
    // not on one still lying where it was placed.
    h.Run(0.5);
    glm::vec3 start{0};
    h.As(guest, [&] {
        start = PlacedById(guest, crateId)->transform().position();
        Manager(guest)->ThrowItem(0);  // a tap: the slowest throw, 9.6 m/s
    });
    h.Run(0.3);
    EXPECT_FALSE(Manager(guest)->HasSelection());
    EXPECT_FALSE(PlacedById(owner, crateId)->isSelected());
    const glm::vec3 flown = PlacedById(guest, crateId)->transform().position() - start;
    // At 9.6 m/s, 0.3 seconds cover at most about 2.9 m, so a bound of 1 leaves room for a slower
    // start and for the length of the steps. Height is left out so that falling does not count as
    // flight.
    EXPECT_GT(glm::length(glm::vec2(flown.x, flown.z)), 1.0f);
}

TEST_F(Placement, ADeleteRightAfterPickingUpWaitsForTheObjectToBeOursAndGoesEverywhere) {
    Place(guest, "Crate");
    ASSERT_TRUE(h.StepUntil([&] { return Placed(guest).size() == 1; }));
    h.Run(1);
    const int32_t crateId = Placed(guest)[0]->viewId();
    // The crate is the room's (the master's): the guest picks it up and deletes it in one go,
    // before the ownership it needs has come.
    h.As(guest, [&] {
        OurCharacter()->TargetAndLookPoint = PlacedById(guest, crateId)->transform().position() + glm::vec3(0, 0.5f, 0);
        // A failed ASSERT inside the lambda leaves only the lambda, not the test; the wait below
        // would then fail because the crate is still there.
        ASSERT_TRUE(Manager(guest)->SelectItemInFront());
        EXPECT_FALSE(PlacedById(guest, crateId)->isMine());
        // No step runs inside this lambda, so the ownership answer can't have arrived yet. The
        // removal therefore has to be remembered and carried out once the crate is the guest's.
        Manager(guest)->RemoveSelectedItem();
    });
    ASSERT_TRUE(h.StepUntil([&] { return Placed(owner).empty() && Placed(guest).empty(); }));
    h.Step(2);
    EXPECT_FALSE(Manager(guest)->HasSelection());
}

TEST_F(Placement, AnObjectAtNoHitPointsTakesNoMoreDamageAndGoesOnce) {
    Place(owner, "Crate");
    ASSERT_TRUE(h.StepUntil([&] { return Placed(guest).size() == 1; }));
    h.Run(1);
    const int32_t crateId = Placed(guest)[0]->viewId();
    // On the guest's copy (the master's object): exactly used up, then hit again.
    float hpAfter = 1;
    h.As(guest, [&] {
        InventoryObject* crate = PlacedById(guest, crateId);
        crate->ApplyDamage(InventoryItem::kStartHp, 0);
        crate->ApplyDamage(10, 0);
        crate->ApplyDamage(10, 0);
        // Read before any step runs, while the crate still exists. The first hit brings it to 0;
        // if the later two still counted, this would be -20.
        hpAfter = crate->hp;
    });
    EXPECT_EQ(hpAfter, 0.0f);
    ASSERT_TRUE(h.StepUntil([&] { return Placed(owner).empty() && Placed(guest).empty(); }));
}

}  // namespace
