// The map's limits on placed objects and vehicles, and the few portals and the one tracking
// station a room may hold, as the placing client and the master apply them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/character/Characters.h"
#include "game/match/ArenaScript.h"
#include "game/sandbox/PortalInventoryObject.h"
#include "game/sandbox/TrackingStation.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/Vehicle.h"
#include "tests/game/sandbox/SandboxRoom.h"

using namespace game;

namespace {

using Result = PlayerInventoryManager::CreateResult;

// Objects are requested in two ways here. Place goes through the client's own checks and returns a
// Result; Ask sends the call to the master directly, so that only the master's checks stand in the
// way. Both clients are then compared by view ids and counts.
class PlacementLimits : public SandboxRoom {
protected:
    // Asks the master straight for an object, as a client that skips its own checks would.
    void Ask(int i, const std::string& name, glm::vec3 offset = {0, 0, 2}) {
        // The place is reckoned from client i's own character, with an identity rotation, so
        // offsets run along the world axes. Nothing is awaited or returned: callers must step the
        // harness and count what appeared.
        h.As(i, [&] {
            OurCharacter()->view()->Rpc("CreateSceneObj", net::RpcTarget::MasterClient, name,
                                        OurCharacter()->transform().position() + offset, glm::quat(1, 0, 0, 0));
        });
    }

    // View ids name the same object on every client, while pointers differ, so sets from two
    // clients or two moments can be compared directly. T's game object must carry a NetworkView.
    template <class T>
    std::set<int32_t> Ids(int i) {
        std::set<int32_t> out;
        for (T* o : Seen<T>(i)) out.insert(o->gameObject().template GetComponent<net::NetworkView>()->viewId());
        return out;
    }

    // The flag adds 0 or 1, so objects that do not count as placed items are seen but left out of
    // the total held against the limit.
    size_t PlacedItems(int i) {
        size_t n = 0;
        for (InventoryObject* o : Seen<InventoryObject>(i)) n += o->countsAsPlacedItem();
        return n;
    }

    // Each client reads its own ArenaScript, so both are set; otherwise the placing client and the
    // master would judge by different limits.
    void SetLimits(int objects, int vehicles) {
        for (int i : {owner, guest})
            h.As(i, [&] {
                ArenaScript::instance.get()->maxInvObjectsCount = objects;
                ArenaScript::instance.get()->maxVehiclesCount = vehicles;
            });
    }

    // Client i's character takes the driver's seat of the vehicle it sees under `carId`.
    bool Drive(int i, int32_t carId) {
        bool ok = false;
        h.As(i, [&] {
            Vehicle* car = net::NetSession::Get()->FindView(carId)->GetComponent<Vehicle>();
            CharacterSeat* seat = CharacterSeat::Of(*OurCharacter());
            // The seat must be offered before EnterCar can take it. Index 0 is the driver's seat.
            seat->Offer(car, 0);
            ok = seat->EnterCar();
        });
        // Waits until both clients see the crew, because a client that still sees the car empty
        // could treat it as one to be replaced. `crewed` starts true and one client without a crew
        // turns it false.
        return ok && h.StepUntil([&] {
            bool crewed = true;
            for (int c : {owner, guest})
                h.As(c, [&] { crewed = crewed && net::NetSession::Get()->FindView(carId)->GetComponent<Vehicle>()->HasAnyCrew(); });
            return crewed;
        });
    }
};

// The walls stand on a grid of ten by ten: n = 0 is offset by (-9, 0, 4) and n = 99 by (9, 0, 22),
// so no two share a place.
TEST_F(PlacementLimits, AtTheMapsHundredTheHundredAndFirstObjectReplacesOne) {
    int limit = 0;
    h.As(owner, [&] { limit = ArenaScript::instance.get()->maxInvObjectsCount; });
    // The counts below are written for 100, so another map limit should fail here and not later
    // with a confusing number.
    ASSERT_EQ(limit, 100);
    // A hundred walls in rows in front of the master's character.
    for (int n = 0; n < limit; ++n) Ask(owner, "Wall", {float(n % 10) * 2 - 9, 0, 4 + float(n / 10) * 2});
    ASSERT_TRUE(h.StepUntil([&] { return PlacedItems(owner) == 100 && PlacedItems(guest) == 100; }, 900));
    const std::set<int32_t> walls = Ids<InventoryObject>(guest);

    // Requested says only that the call went out; whether the barrel was made is found by the wait
    // that follows.
    ASSERT_EQ(Place(guest, "Barrel"), Result::Requested);
    ASSERT_TRUE(h.StepUntil([&] {
        for (InventoryObject* o : Seen<InventoryObject>(owner))
            if (o->prefabName() == "Barrel") return true;
        return false;
    }));
    // The barrel appearing on one client does not mean that the removed wall is gone on both, so
    // the counts wait a second more.
    h.Run(1);
    EXPECT_EQ(PlacedItems(owner), 100u);
    EXPECT_EQ(PlacedItems(guest), 100u);
    const std::set<int32_t> now = Ids<InventoryObject>(guest);
    // Counts old ids that are missing now. With the total still 100, one missing wall means 99
    // walls and the barrel.
    EXPECT_EQ(std::count_if(walls.begin(), walls.end(), [&](int32_t id) { return !now.count(id); }), 1)
        << "exactly one wall made room";
}

TEST_F(PlacementLimits, AtTheLimitTheCarriedObjectIsNeverTheOneReplaced) {
    SetLimits(2, 10);
    ASSERT_TRUE(PlaceAndWait<InventoryObject>(guest, "Barrel"));
    h.Run(1);
    // The barrel is the only object in the room, so the first id is its id. It is kept because ids
    // stay valid for comparison on the other client.
    const int32_t carried = *Ids<InventoryObject>(guest).begin();
    h.As(guest, [&] {
        OurCharacter()->TargetAndLookPoint =
            net::NetSession::Get()->FindView(carried)->gameObject().transform().position() + glm::vec3(0, 0.5f, 0);
    });
    bool picked = false;
    h.As(guest, [&] { picked = Manager(guest)->SelectItemInFront(); });
    ASSERT_TRUE(picked);
    // The owner's client must know that the barrel is carried before it places crates, or it could
    // choose the barrel for removal.
    ASSERT_TRUE(h.StepUntil([&] { return First<InventoryObject>(owner)->isSelected(); }));
    // Each new crate replaces the other object, never the one in the guest's hands.
    for (int n = 0; n < 3; ++n) {
        // With a limit of 2 the first crate (n = 0) just fills the room beside the barrel. The
        // second and third each have to push out the crate before them, as the barrel is in use.
        const std::set<int32_t> before = Ids<InventoryObject>(owner);
        ASSERT_EQ(Place(owner, "Crate"), Result::Requested);
        ASSERT_TRUE(h.StepUntil([&] {
            const std::set<int32_t> now = Ids<InventoryObject>(guest);
            // A changed set alone could be caught midway, with the new crate there and the old one
            // not yet gone; the size and the match between clients rule that out.
            return now != before && now.size() == 2 && Ids<InventoryObject>(owner) == now;
        }));
        EXPECT_TRUE(Ids<InventoryObject>(owner).count(carried)) << n;
        h.Run(0.5);
    }
    EXPECT_TRUE(Manager(guest)->HasSelection());
}

TEST_F(PlacementLimits, TheSixthPortalReplacesOneAndTheMasterStopsAClientThatKeepsAsking) {
    // The owner places portals 0, 2 and 4 and the guest 1 and 3, so the limit is shown to count
    // the room's portals and not each player's.
    for (int n = 0; n < PlayerInventoryManager::kMaxPortals; ++n) {
        ASSERT_TRUE(PlaceAndWait<PortalInventoryObject>(n % 2 ? guest : owner, "PortalIn"));
        h.Run(0.5);
    }
    const std::set<int32_t> five = Ids<PortalInventoryObject>(guest);
    ASSERT_EQ(five.size(), 5u);
    ASSERT_EQ(Place(guest, "PortalIn"), Result::Requested);
    ASSERT_TRUE(h.StepUntil([&] {
        const std::set<int32_t> now = Ids<PortalInventoryObject>(guest);
        // Five ids again, but not the same five: one entry was replaced, and both clients agree
        // which.
        return now.size() == 5 && now != five && Ids<PortalInventoryObject>(owner) == now;
    }));
    h.Run(1);
    EXPECT_EQ(Seen<PortalInventoryObject>(owner).size(), 5u);
    EXPECT_EQ(Seen<PortalOutObject>(owner).size(), 5u) << "the replaced entry took its exit along";
    EXPECT_EQ(Seen<PortalOutObject>(guest).size(), 5u);

    // Direct requests replace nothing. With five portals standing, the master grants kLimitSlack
    // of the twenty and drops the rest, however long the client keeps asking.
    for (int n = 0; n < 20; ++n) Ask(guest, "PortalIn");
    h.Run(2);
    EXPECT_EQ(int(Seen<PortalInventoryObject>(owner).size()),
              PlayerInventoryManager::kMaxPortals + PlayerInventoryManager::kLimitSlack);
}

TEST_F(PlacementLimits, ASecondStationIsRefusedWhileTheFirstIsCarriedAndTheMasterMakesNoSecond) {
    ASSERT_TRUE(PlaceAndWait<TrackingStation>(owner, "TrackingStation"));
    h.Run(1);
    // The room is full and the only station is in the guest's hands: it still counts, and
    // the refusal replaces nothing.
    const int full = int(PlacedItems(owner));
    // The limit is set to what already stands in the room, so the room is exactly full without
    // removing anything.
    SetLimits(full, 10);
    h.As(guest, [&] {
        OurCharacter()->TargetAndLookPoint = First<TrackingStation>(guest)->transform().position() + glm::vec3(0, 1.2f, 0);
    });
    bool picked = false;
    h.As(guest, [&] { picked = Manager(guest)->SelectItemInFront(); });
    ASSERT_TRUE(picked);
    ASSERT_TRUE(h.StepUntil([&] { return First<TrackingStation>(owner)->isSelected(); }));
    EXPECT_EQ(Place(owner, "TrackingStation"), Result::TooManyCameras);
    // The guest gets a different answer to the same request because its hands are full, and that
    // is reported ahead of the station limit.
    EXPECT_EQ(Place(guest, "TrackingStation"), Result::Busy);
    h.Run(1);
    EXPECT_EQ(int(PlacedItems(guest)), full);

    // Asked straight, the master makes no second one either.
    SetLimits(100, 10);
    // With the object limit back at 100 there is plenty of room, so only the rule of one station
    // can refuse these. Unlike portals, stations get no slack.
    for (int n = 0; n < 3; ++n) Ask(owner, "TrackingStation");
    h.Run(2);
    EXPECT_EQ(Seen<TrackingStation>(owner).size(), 1u);
    EXPECT_EQ(Seen<TrackingStation>(guest).size(), 1u);
}

TEST_F(PlacementLimits, PastTheVehicleLimitAnEmptyOneIsReplacedAndWithEveryoneDrivingNoneIsMade) {
    SetLimits(100, 1);
    ASSERT_TRUE(PlaceAndWait<Vehicle>(owner, "Sedan"));
    h.Run(1.5);
    // The vehicle limit is 1, so the set holds a single id; it is compared later to tell
    // replacement from mere refusal.
    const int32_t first = *Ids<Vehicle>(guest).begin();

    // Empty: the next car takes its place.
    ASSERT_EQ(Place(owner, "Pickup"), Result::Requested);
    ASSERT_TRUE(h.StepUntil([&] {
        const std::set<int32_t> now = Ids<Vehicle>(guest);
        // One vehicle, not the first one, and the same on both clients: the sedan went and the
        // pickup came.
        return now.size() == 1 && !now.count(first) && Ids<Vehicle>(owner) == now;
    }));
    h.Run(1.5);
    const int32_t second = *Ids<Vehicle>(guest).begin();

    // Someone drives it: nobody can pick it up, a new vehicle is refused, the driven one stays.
    auto aimedAtCar = [&] {
        // Stays null when nothing in front can be picked up. The aim is set anew on each call,
        // from where the car is at that moment.
        InventoryObject* aimed = nullptr;
        h.As(owner, [&] {
            InventoryObject* car = net::NetSession::Get()->FindView(second)->GetComponent<InventoryObject>();
            OurCharacter()->TargetAndLookPoint = car->transform().position() + glm::vec3(0, 0.6f, 0);
            aimed = Manager(owner)->ItemInFront().item;
        });
        return aimed;
    };
    // Shows that the aim itself works, so the null after Drive can only come from the car having a
    // driver.
    ASSERT_NE(aimedAtCar(), nullptr) << "an empty car can be picked up";
    ASSERT_TRUE(Drive(guest, second));
    EXPECT_EQ(aimedAtCar(), nullptr);
    EXPECT_EQ(Place(owner, "Sedan"), Result::TooManyVehicles);
    // A horse counts against the vehicle limit like a car, so it is refused in the same way.
    EXPECT_EQ(Place(owner, "BrownHorse"), Result::TooManyVehicles);
    h.Run(1);
    EXPECT_EQ(Ids<Vehicle>(owner), std::set<int32_t>{second});

    // A client that asks anyway gets only a few past the limit.
    for (int n = 0; n < 12; ++n) Ask(owner, "Sedan", {float(n % 4) * 5 - 8, 0, 8 + float(n / 4) * 6});
    h.Run(2);
    // The driven car is the 1. Since it cannot be replaced, the twelve requests add kLimitSlack
    // vehicles and no more.
    EXPECT_EQ(int(Seen<Vehicle>(owner).size()), 1 + PlayerInventoryManager::kLimitSlack);
    EXPECT_TRUE(Ids<Vehicle>(owner).count(second));
}

}  // namespace
