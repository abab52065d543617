// Sandbox calls a modified client could send: removals of what may not be removed, picking
// up for someone else or out of another carrier's hands. Each is dropped by every client.
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/character/Characters.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/Vehicle.h"
#include "tests/game/sandbox/SandboxRoom.h"

using namespace game;

namespace {

class ForgedSandboxCalls : public SandboxRoom {
protected:
    int32_t CharacterView(int i) {
        int32_t id = 0;
        h.As(i, [&] { id = OurCharacter()->view()->viewId(); });
        return id;
    }

    // Client `from` sends a call on its own character's view to every client.
    template <class... A>
    void SendOwn(int from, const std::string& call, A... args) {
        h.As(from, [&] { OurCharacter()->view()->Rpc(call, net::RpcTarget::All, args...); });
    }

    bool Exists(int i, int32_t viewId) {
        bool found = false;
        h.As(i, [&] { found = net::NetSession::Get()->FindView(viewId) != nullptr; });
        return found;
    }

    InventoryObject* Object(int i, int32_t viewId) {
        InventoryObject* o = nullptr;
        h.As(i, [&] {
            if (net::NetworkView* v = net::NetSession::Get()->FindView(viewId)) o = v->GetComponent<InventoryObject>();
        });
        return o;
    }

    // Client i's character picks up the object it sees under `viewId`.
    bool PickUp(int i, int32_t viewId) {
        h.As(i, [&] {
            OurCharacter()->TargetAndLookPoint = Object(i, viewId)->transform().position() + glm::vec3(0, 0.5f, 0);
        });
        bool picked = false;
        h.As(i, [&] { picked = Manager(i)->SelectItemInFront(); });
        if (!picked) return false;
        return h.StepUntil([&] { return Object(i, viewId)->isMine() && Object(owner, viewId)->isSelected() &&
                                        Object(guest, viewId)->isSelected(); });
    }

    int32_t PlaceOne(int i, const std::string& prefab) {
        if (!PlaceAndWait<InventoryObject>(i, prefab)) return 0;
        h.Run(1);
        int32_t id = 0;
        for (InventoryObject* o : Seen<InventoryObject>(i))
            if (o->prefabName() == prefab) id = o->viewId();
        return id;
    }
};

TEST_F(ForgedSandboxCalls, RemovalsOfCarriedObjectsCrewedVehiclesAndCharactersAreDropped) {
    const int32_t crate = PlaceOne(guest, "Crate");
    ASSERT_NE(crate, 0);
    ASSERT_TRUE(PickUp(guest, crate));
    const int32_t car = PlaceOne(owner, "Sedan");
    ASSERT_NE(car, 0);
    // The guest carries the crate, the owner drives the car.
    h.As(owner, [&] {
        CharacterSeat* seat = CharacterSeat::Of(*OurCharacter());
        seat->Offer(Object(owner, car)->GetComponent<Vehicle>(), 0);
        seat->EnterCar();
    });
    ASSERT_TRUE(h.StepUntil([&] {
        bool crewed = true;
        for (int i : {owner, guest})
            h.As(i, [&] { crewed = crewed && Object(i, car)->GetComponent<Vehicle>()->HasAnyCrew(); });
        return crewed;
    }));
    const int32_t guestCharacter = CharacterView(guest), ownerCharacter = CharacterView(owner);

    for (int32_t id : {crate, car, guestCharacter, ownerCharacter}) {
        SendOwn(owner, "RemoveObject", id);
        SendOwn(guest, "RemoveObject", id);
    }
    h.Run(2);
    for (int i : {owner, guest})
        for (int32_t id : {crate, car, guestCharacter, ownerCharacter}) EXPECT_TRUE(Exists(i, id)) << i << " " << id;

    // Put down, the crate goes when asked.
    h.As(guest, [&] { Manager(guest)->DeselectCurrentItem(); });
    h.Run(0.5);
    SendOwn(owner, "RemoveObject", crate);
    ASSERT_TRUE(h.StepUntil([&] { return !Exists(owner, crate) && !Exists(guest, crate); }));
}

TEST_F(ForgedSandboxCalls, NobodyPicksUpForAnotherCharacterOrOutOfAnotherCarriersHands) {
    const int32_t crate = PlaceOne(owner, "Crate");
    ASSERT_NE(crate, 0);
    const int32_t ownerCharacter = CharacterView(owner), guestCharacter = CharacterView(guest);
    const glm::vec3 at = Object(guest, crate)->transform().position();

    // On the guest's own view, naming the owner's character as the one who picks it up.
    SendOwn(guest, "ItemSelectedRPC", crate, ownerCharacter, at);
    // On the owner's character's view, which the guest does not own.
    h.As(guest, [&] {
        net::NetSession::Get()->FindView(ownerCharacter)->Rpc("ItemSelectedRPC", net::RpcTarget::All, crate,
                                                               ownerCharacter, at);
    });
    h.Run(1);
    for (int i : {owner, guest}) {
        EXPECT_FALSE(Object(i, crate)->isSelected()) << i;
        EXPECT_FALSE(Manager(owner)->HasSelection());
    }

    // The owner carries it; the guest's claim on its own view takes nothing away.
    ASSERT_TRUE(PickUp(owner, crate));
    SendOwn(guest, "ItemSelectedRPC", crate, guestCharacter, at);
    h.Run(0.5);
    h.As(guest, [&] { net::NetSession::Get()->FindView(crate)->RequestOwnership(); });
    h.Run(1);
    int32_t ownerActor = 0;
    h.As(owner, [&] { ownerActor = net::NetSession::Get()->selfActor(); });
    for (int i : {owner, guest}) EXPECT_EQ(Object(i, crate)->carrierActor(), ownerActor) << i;
    EXPECT_TRUE(Object(owner, crate)->isMine());
    EXPECT_FALSE(Object(guest, crate)->isMine());
    EXPECT_FALSE(Manager(guest)->HasSelection());
    EXPECT_TRUE(Manager(owner)->HasSelection());
}

}  // namespace
