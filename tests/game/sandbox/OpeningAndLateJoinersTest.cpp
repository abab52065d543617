// Doors of placed buildings open for everyone, and a player who joins later finds the room
// as the others see it: doors open, objects in the hands of who carries them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/character/Characters.h"
#include "game/match/GameController.h"
#include "tests/game/sandbox/SandboxRoom.h"

using namespace game;

namespace {

class OpeningAndLateJoiners : public SandboxRoom {
protected:
    InventoryObject* Placed(int i, const std::string& prefab) {
        for (InventoryObject* o : Seen<InventoryObject>(i))
            if (o->prefabName() == prefab) return o;
        return nullptr;
    }

    // The manager of the character named `name` as client i sees it.
    PlayerInventoryManager* ManagerOf(int i, const std::string& name) {
        PlayerInventoryManager* out = nullptr;
        h.As(i, [&] {
            for (CharacterMotor* c : RoomCharacters(GameController::instance.get()))
                if (c->playerName() == name) out = c->gameObject().GetComponent<PlayerInventoryManager>();
        });
        return out;
    }
};

TEST_F(OpeningAndLateJoiners, ADoorOpenedAndACrateCarriedAreSoForAPlayerWhoJoinsLater) {
    ASSERT_TRUE(PlaceAndWait<InventoryObject>(owner, "Shed"));
    h.Run(1);
    // The guest walks up to the door and opens it with the interact button's ray.
    glm::vec3 door{0};
    h.As(owner, [&] { door = Placed(owner, "Shed")->interactionPart->transform().position(); });
    h.As(guest, [&] {
        InventoryObject* shed = Placed(guest, "Shed");
        OurCharacter()->MoveTo(door - shed->transform().forward() * 2.0f - glm::vec3(0, 0.9f, 0));
    });
    h.Run(0.5);
    h.As(guest, [&] {
        OurCharacter()->TargetAndLookPoint = door;
        Manager(guest)->InteractWithItemInFront();
    });
    ASSERT_TRUE(h.StepUntil([&] { return Placed(owner, "Shed")->interactionState && Placed(guest, "Shed")->interactionState; }));
    float openYaw = 0;
    h.As(guest, [&] { openYaw = Placed(guest, "Shed")->interactionPart->transform().localEulerAngles().y; });
    EXPECT_NEAR(std::abs(openYaw - 180.0f), 90.0f, 1.0f) << "the door swings a quarter turn";

    // The guest steps aside; the owner picks up a crate of its own.
    glm::vec3 behindOwner{0};
    h.As(owner, [&] { behindOwner = OurCharacter()->transform().position() - OurCharacter()->transform().forward() * 4.0f; });
    h.As(guest, [&] { OurCharacter()->MoveTo(behindOwner); });
    ASSERT_TRUE(PlaceAndWait<InventoryObject>(owner, "Crate"));
    h.Run(1);
    bool picked = false;
    h.As(owner, [&] {
        OurCharacter()->TargetAndLookPoint = Placed(owner, "Crate")->transform().position() + glm::vec3(0, 0.5f, 0);
        picked = Manager(owner)->SelectItemInFront();
    });
    ASSERT_TRUE(picked);
    ASSERT_TRUE(h.StepUntil([&] { return Placed(guest, "Crate")->isSelected(); }));
    std::string ownerName;
    h.As(owner, [&] { ownerName = OurCharacter()->playerName(); });

    ClientOptions join;
    join.join = "build";
    const int late = h.AddClient(join);
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(late) && Characters(late) == 3 && Placed(late, "Shed") &&
                                         Placed(late, "Crate"); }, 900));
    ASSERT_TRUE(h.StepUntil([&] { return Placed(late, "Shed")->interactionState; })) << "the door is open for the newcomer";
    ASSERT_TRUE(h.StepUntil([&] {
        PlayerInventoryManager* m = ManagerOf(late, ownerName);
        return m && m->currentItemObject.get() == Placed(late, "Crate");
    })) << "the newcomer sees the crate in the owner's hands";
    EXPECT_TRUE(Placed(late, "Crate")->isSelected());

    // Closed again, for everyone.
    h.As(late, [&] { Placed(late, "Shed")->Interact(); });
    ASSERT_TRUE(h.StepUntil([&] {
        return !Placed(owner, "Shed")->interactionState && !Placed(guest, "Shed")->interactionState &&
               !Placed(late, "Shed")->interactionState;
    }));
}

}  // namespace
