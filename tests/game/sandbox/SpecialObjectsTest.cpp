/*
 * Plays placed sandbox objects in a match of two clients, owner and guest, and checks that they
 * agree on the result. A test usually places an item on one client and waits for it, moves a
 * character, grenade, vehicle or crate onto it, steps the harness, then compares positions,
 * velocities or object lists. Code that uses the App or controller singletons runs inside h.As,
 * which selects the client they belong to. Objects are moved on the client that drives them, and
 * the others follow after more steps. The last test adds a third client to see what a late joiner
 * receives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/Characters.h"
#include "game/combat/Grenades.h"
#include "game/combat/WeaponsPoolManager.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "game/match/MultiplayerController.h"
#include "game/sandbox/BaseEnterTrigger.h"
#include "game/sandbox/FloorTrigger.h"
#include "game/sandbox/GameSavingManager.h"
#include "game/sandbox/JumpingPlatform.h"
#include "game/sandbox/PortalInventoryObject.h"
#include "game/vehicles/InvObjSpawner.h"
#include "game/vehicles/Vehicle.h"
#include "tests/game/sandbox/SandboxRoom.h"

using namespace game;

namespace {

// Drops the height, so a distance check ignores how far above the ground a character is: {3, 1.2,
// 4} and {3, 0, 4} count as the same place.
glm::vec3 Flat(glm::vec3 v) { return {v.x, 0, v.z}; }

// The other player's character as client i sees it.
CharacterMotor* Remote(MatchHarness& h, int i) {
    // Stays null while client i has no copy of the other character, so callers test the result
    // before using it.
    CharacterMotor* out = nullptr;
    h.As(i, [&] {
        for (CharacterMotor* c : RoomCharacters(GameController::instance.get()))
            if (!c->isMine()) out = c;
    });
    return out;
}

// OurCharacter depends on the current client, so the lookup and the move share one h.As. The other
// client's copy has to be waited for separately.
void MoveOurs(MatchHarness& h, int i, glm::vec3 to) {
    h.As(i, [&] { OurCharacter()->MoveTo(to); });
}

// in() and out() look the object up again on each call instead of keeping a pointer, so a test can
// also use them to see that the pair is gone.
class Portals : public SandboxRoom {
protected:
    PortalInventoryObject* in(int i) { return First<PortalInventoryObject>(i); }
    PortalOutObject* out(int i) { return First<PortalOutObject>(i); }

    // Returns void because the gtest ASSERT macros leave the function with a plain return.
    void PlacePortal(int by) {
        ASSERT_TRUE(PlaceAndWait<PortalInventoryObject>(by, "PortalIn"));
        // The wait above covers the entry alone. The exit is an object of its own, and the tests
        // dereference out() without a check, so both clients must have it first.
        ASSERT_TRUE(h.StepUntil([&] { return out(owner) && out(guest); }));
        h.Run(1);  // the exit stands apart and its stream settles
    }
};

TEST_F(Portals, TheExitStandsApartAndThePairIsOnePlacedItem) {
    PlacePortal(guest);
    for (int i : {owner, guest}) {
        // The links are compared with the objects found on the same client: each client has its
        // own pair of instances, joined in both directions.
        ASSERT_EQ(in(i)->portalOut.get(), out(i));
        EXPECT_EQ(out(i)->portalIn.get(), in(i));
        // With no parent, the exit can be moved or turned without the entry's transform affecting
        // it.
        EXPECT_EQ(out(i)->transform().parent(), nullptr);
        EXPECT_GT(glm::distance(in(i)->transform().position(), out(i)->transform().position()), 2.0f);
    }
    EXPECT_LT(glm::distance(out(owner)->transform().position(), out(guest)->transform().position()), 0.1f);
    // Saved as one item, under the entry's name.
    h.As(owner, [&] {
        // Two objects stand in the scene, but the exit must not be captured as an item of its own,
        // hence exactly one entry.
        const SavedGameInfo saved = GameSavingManager::CaptureScene("Proto01");
        ASSERT_EQ(saved.items.size(), 1u);
        EXPECT_EQ(saved.items[0].prefabName, "PortalIn");
    });
}

TEST_F(Portals, ACharacterArrivesAtTheExitOnEveryClientAndIsNotSentStraightBack) {
    PlacePortal(guest);
    // Arrival point and facing come from the exit's outPos child, not from the exit's own origin.
    const glm::vec3 arrival = out(guest)->outPos->transform().position();
    const glm::vec3 facing = out(guest)->outPos->transform().forward();
    MoveOurs(h, guest, in(guest)->transform().position() + glm::vec3(0, 0.05f, 0));
    // The low limit of 30 makes this a check that the transfer is prompt, not just that it happens
    // in the end.
    ASSERT_TRUE(h.StepUntil([&] { return glm::distance(Flat(OurPosition(guest)), Flat(arrival)) < 0.3f; }, 30));
    h.As(guest, [&] {
        EXPECT_GT(glm::dot(OurCharacter()->transform().forward(), facing), 0.95f) << "it faces the exit's way";
    });
    // The owner sees a copy that follows over the network, so its tolerance is wider, 0.5 against
    // 0.3 on the guest itself.
    ASSERT_TRUE(h.StepUntil([&] {
        CharacterMotor* seen = Remote(h, owner);
        return seen && glm::distance(Flat(seen->transform().position()), Flat(arrival)) < 0.5f;
    }));

    // Straight into the exit within half a second: it stays.
    MoveOurs(h, guest, out(guest)->transform().position() + glm::vec3(0, 0.05f, 0));
    // Must stay below the half second in which a fresh arrival is ignored, or the character would
    // be allowed to travel back.
    h.Run(0.3);
    EXPECT_LT(glm::distance(Flat(OurPosition(guest)), Flat(out(guest)->transform().position())), 0.5f);
    // Later, a new walk into the exit takes it back to the entry's arrival point.
    MoveOurs(h, guest, arrival);
    // With the 0.3 s above, at least 0.8 s have now passed since the arrival, so the half second
    // is over and the next move counts as a new entry.
    h.Run(0.5);
    MoveOurs(h, guest, out(guest)->transform().position() + glm::vec3(0, 0.05f, 0));
    const glm::vec3 back = in(guest)->outPos->transform().position();
    ASSERT_TRUE(h.StepUntil([&] { return glm::distance(Flat(OurPosition(guest)), Flat(back)) < 0.3f; }, 30));
}

TEST_F(Portals, AGrenadeKeepsItsFlightRelativeToThePortalAndACrateIsNotMoved) {
    ASSERT_TRUE(PlaceAndWait<InventoryObject>(owner, "Crate"));
    PlacePortal(owner);
    // The players step aside, and the exit is turned a quarter (it is the master's to turn).
    for (int i : {owner, guest})
        MoveOurs(h, i, in(owner)->transform().position() - in(owner)->transform().right() * 12.0f);
    // If entry and exit faced the same way, a grenade that simply kept its world velocity would
    // pass too. The quarter turn makes the world and portal-relative results differ.
    h.As(owner, [&] {
        engine::Transform& t = out(owner)->transform();
        // Multiplying from the left turns the exit about the world's vertical axis, on top of the
        // rotation it already has.
        t.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * t.rotation());
    });
    h.Run(0.5);

    engine::GameObject* grenade = nullptr;
    glm::vec3 localVelocity{0};
    h.As(owner, [&] {
        const engine::Transform& entry = in(owner)->transform();
        // Starts 1.2 up and 1.2 back in the entry's local space. At 10 units per second it reaches
        // the entry after about 0.12 s.
        grenade = WeaponsPoolManager::instance.get()->SpawnGrenade(entry.TransformPoint({0, 1.2f, -1.2f}),
                                                                   entry.rotation(), BulletType::Grenade);
        ASSERT_NE(grenade, nullptr);
        grenade->GetComponent<engine::Rigidbody>()->SetVelocity(entry.forward() * 10.0f);
        localVelocity = entry.InverseTransformDirection(entry.forward() * 10.0f);
    });
    // An ASSERT inside a lambda leaves just the lambda, so the pointer is tested again here before
    // the test goes on to use it.
    ASSERT_NE(grenade, nullptr);
    ASSERT_TRUE(h.StepUntil([&] {
        return glm::distance(grenade->transform().position(), out(owner)->transform().position()) < 1.5f;
    }, 30));
    h.As(owner, [&] {
        const glm::vec3 v = out(owner)->transform().InverseTransformDirection(
            grenade->GetComponent<engine::Rigidbody>()->velocity());
        // Only x and z are compared, because gravity can change y during the flight.
        EXPECT_NEAR(v.x, localVelocity.x, 0.3f);
        EXPECT_NEAR(v.z, localVelocity.z, 0.3f);
        // At least 9 of the original 10 units per second must point out of the exit, which rules
        // out a reversed or strongly slowed grenade.
        EXPECT_GT(glm::dot(grenade->GetComponent<engine::Rigidbody>()->velocity(), out(owner)->transform().forward()), 9.0f);
    });

    // A placed crate dropped into the entry stays there.
    InventoryObject* crate = nullptr;
    // Picked by prefab name, since the crate is not the only thing placed in this room.
    for (InventoryObject* o : Seen<InventoryObject>(owner))
        if (o->prefabName() == "Crate") crate = o;
    ASSERT_NE(crate, nullptr);
    h.As(owner, [&] { crate->transform().SetPosition(in(owner)->transform().TransformPoint({0, 0.8f, 0})); });
    h.Run(0.5);
    // Entry and exit stand more than 2 apart, so a crate within 1.0 of the entry cannot have been
    // sent through.
    EXPECT_LT(glm::distance(Flat(crate->transform().position()), Flat(in(owner)->transform().position())), 1.0f);
}

TEST_F(Portals, DamageToTheExitDestroysThePairOnEveryClient) {
    PlacePortal(owner);
    // The guest damages a pair that the owner placed, and hits the exit, not the entry, so the
    // destruction has to cross both the link and the network.
    h.As(guest, [&] { out(guest)->ApplyDamage(PortalInventoryObject::kSelfDestroyDamage, 0); });
    ASSERT_TRUE(h.StepUntil([&] {
        return !in(owner) && !in(guest) && !out(owner) && !out(guest);
    }));
    // Find searches by name, so it would also catch a PortalOut object left behind without its
    // component.
    for (int i : {owner, guest})
        h.As(i, [&] { EXPECT_EQ(engine::App::Get().world().Find("PortalOut"), nullptr); });
    // A new pair can be placed after.
    PlacePortal(guest);
}

using JumpingPlatforms = SandboxRoom;

TEST_F(JumpingPlatforms, ACharacterIsLaunchedAndEveryClientSeesItFly) {
    ASSERT_TRUE(PlaceAndWait<JumpingPlatform>(guest, "JumpingPlatform"));
    h.Run(1);
    const glm::vec3 pad = First<JumpingPlatform>(guest)->transform().position();
    MoveOurs(h, guest, pad + glm::vec3(0, 0.35f, 0));
    // Peaks are recorded because the character comes down again. The very low start value lets the
    // first sample replace it.
    float highest = -1e9f, highestSeen = -1e9f;
    // A fixed run of 60 frames, not a wait, because both peaks are needed and the owner's copy may
    // reach its own later.
    for (int f = 0; f < 60; ++f) {
        h.Step();
        highest = std::max(highest, OurPosition(guest).y);
        if (CharacterMotor* seen = Remote(h, owner)) highestSeen = std::max(highestSeen, seen->transform().position().y);
    }
    // The character starts 0.35 above the pad, so at least 1.65 of this height comes from the
    // launch. The remote copy gets a lower bar.
    EXPECT_GT(highest - pad.y, 2.0f);
    EXPECT_GT(highestSeen - pad.y, 1.5f);
}

TEST_F(JumpingPlatforms, AVehicleIsLaunchedAlongThePadByTheClientThatOwnsIt) {
    ASSERT_TRUE(PlaceAndWait<JumpingPlatform>(owner, "JumpingPlatform"));
    ASSERT_TRUE(PlaceAndWait<Vehicle>(guest, "Jeep"));
    h.Run(1);
    JumpingPlatform* pad = First<JumpingPlatform>(owner);
    Vehicle* car = First<Vehicle>(owner);  // a room object: the master drives its physics
    // The launch follows the pad's dir child, which need not point the same way as the pad itself.
    const glm::vec3 launch = pad->dir->transform().forward();
    h.As(owner, [&] {
        car->transform().SetPosition(pad->transform().position() + glm::vec3(0, 0.6f, 0));
        car->transform().SetRotation(pad->transform().rotation());
        // Any earlier speed is cleared, so what is measured along the launch direction comes from
        // the pad.
        if (auto* rb = car->gameObject().GetComponent<engine::Rigidbody>()) rb->SetVelocity({0, 0, 0});
    });
    float along = 0;
    for (int f = 0; f < 10; ++f) {
        h.Step();
        h.As(owner, [&] {
            if (auto* rb = car->gameObject().GetComponent<engine::Rigidbody>())
                along = std::max(along, glm::dot(rb->velocity(), launch));
        });
    }
    EXPECT_GT(along, 8.0f);
}

using Spawners = SandboxRoom;

TEST_F(Spawners, AMarkerOfAnyCategoryPutsOneRoomObjectThereForEveryone) {
    // Read once on the owner and used on both clients, so their markers stand at the same places.
    const glm::vec3 base = OurPosition(owner) + glm::vec3(4, 0, 4);
    const std::vector<std::string> kinds = {"Crate", "Dog", "Jeep"};
    // Both clients create the same three markers, as they would from a shared map. If each one
    // spawned its own objects there would be six instead of three.
    for (int i : {owner, guest})
        h.As(i, [&] {
            for (size_t k = 0; k < kinds.size(); ++k) {
                engine::GameObject* marker = engine::App::Get().world().Create("Marker");
                // Spaced 4 apart, at x offsets 0, 4 and 8, so the spawned objects do not start
                // inside each other.
                marker->transform().SetPosition(base + glm::vec3(float(k) * 4, 0, 0));
                marker->AddComponent<InvObjSpawner>(kinds[k]);
            }
        });
    ASSERT_TRUE(h.StepUntil([&] { return Seen<InventoryObject>(guest).size() == kinds.size(); }));
    // The wait above ends as soon as three are seen. The extra second gives a duplicate time to
    // show up before the recount.
    h.Run(1);
    for (int i : {owner, guest}) {
        EXPECT_EQ(Seen<InventoryObject>(i).size(), kinds.size()) << "one each, from the master";
        h.As(i, [&] { EXPECT_EQ(engine::App::Get().world().Find("Marker"), nullptr); });
    }
    for (InventoryObject* o : Seen<InventoryObject>(guest)) EXPECT_TRUE(o->view()->isRoomObject());
}

using FloorTriggers = SandboxRoom;

TEST_F(FloorTriggers, AnObjectThatFallsOffTheMapIsDestroyedEverywhere) {
    // Looked up first, so a missing floor trigger fails here and not as an unexplained time-out
    // below.
    h.As(owner, [&] { ASSERT_NE(engine::App::Get().world().Find(ArenaScript::kFloorTriggerTemplate), nullptr); });
    ASSERT_TRUE(PlaceAndWait<InventoryObject>(guest, "Crate"));
    // The barrel stays on the ground as a control: it must survive while the crate is destroyed.
    ASSERT_TRUE(PlaceAndWait<InventoryObject>(guest, "Barrel"));
    h.Run(1);
    InventoryObject* falling = nullptr;
    for (InventoryObject* o : Seen<InventoryObject>(owner))
        if (o->prefabName() == "Crate") falling = o;
    ASSERT_NE(falling, nullptr);
    // Out of the world, below the ground, on the client that moves it.
    h.As(owner, [&] { falling->transform().SetPosition({0, -60, 0}); });
    // Two items were placed, so one left on each side means that the removal reached both clients.
    ASSERT_TRUE(h.StepUntil([&] { return Seen<InventoryObject>(owner).size() == 1 && Seen<InventoryObject>(guest).size() == 1; },
                            300));
    EXPECT_EQ(First<InventoryObject>(guest)->prefabName(), "Barrel");
}

using TeamBarriers = SandboxRoom;

TEST_F(TeamBarriers, ABarrierLetsItsTeamThroughAndStopsEveryoneElse) {
    // The team is set on each client's own controller, which is why the same barrier can vanish
    // for the owner and stay for the guest.
    h.As(owner, [&] { MultiplayerController::instance.get()->playerSelectedTeamID = TeamID::TeamA; });
    h.As(guest, [&] { MultiplayerController::instance.get()->playerSelectedTeamID = TeamID::TeamB; });
    // Which way each character walks, from a short walk.
    auto walk = [&](double seconds) {
        for (int i : {owner, guest}) h.As(i, [&] { GameInputController::instance.get()->myJoystick->scriptAxes = {0, -1}; });
        h.Run(seconds);
        // The axes hold their value until changed, so they are set back to zero. The 0.3 s after
        // that lets the character stop before its position is read.
        for (int i : {owner, guest}) h.As(i, [&] { GameInputController::instance.get()->myJoystick->scriptAxes = {0, 0}; });
        h.Run(0.3);
    };
    // These arrays are indexed with the client number, so owner and guest have to be 0 and 1.
    const glm::vec3 start[2] = {OurPosition(owner), OurPosition(guest)};
    walk(0.4);
    glm::vec3 way[2], from[2];
    for (int i : {owner, guest}) {
        from[i] = OurPosition(i);
        // The world direction of the stick input is measured, not assumed. The short walk must
        // really move the character, since a zero vector has no direction.
        way[i] = glm::normalize(Flat(from[i] - start[i]));
    }
    // Team A's barrier across each one's way, on its own client, from the map.
    for (int i : {owner, guest})
        h.As(i, [&] {
            engine::App& app = engine::App::Get();
            engine::GameObject* map = app.world().Find("Map");
            ASSERT_NE(map, nullptr);
            engine::GameObject* barrier = app.world().Create("BaseEnterTrigger_TeamA", map);
            // Centred 1.5 ahead and 1.5 up. With a height of 3 the box reaches down to the
            // character's own level, and with a depth of 0.5 its near face is 1.25 away.
            barrier->transform().SetPosition(from[i] + way[i] * 1.5f + glm::vec3(0, 1.5f, 0));
            // Turns the thin side along the walk, so the 8 wide side lies across it and cannot
            // easily be walked around.
            barrier->transform().SetRotation(engine::Transform::LookRotation(way[i]));
            barrier->AddComponent<engine::BoxCollider>()->SetSize({8, 3, 0.5f});
            // The count is 1 on both clients, also on the owner, whose barrier is gone afterwards.
            EXPECT_EQ(AddBaseEnterTriggers(app), 1);
        });
    h.Step(2);
    h.As(owner, [&] { EXPECT_EQ(engine::App::Get().world().Find("BaseEnterTrigger_TeamA"), nullptr); });
    h.As(guest, [&] { EXPECT_NE(engine::App::Get().world().Find("BaseEnterTrigger_TeamA"), nullptr); });
    walk(1.5);
    // The far face is 1.75 away, so 2.5 means clearly past the barrier, while the 1.5 below is its
    // centre, which the guest must not reach.
    EXPECT_GT(glm::dot(OurPosition(owner) - from[owner], way[owner]), 2.5f) << "team A walks through its own barrier";
    EXPECT_LT(glm::dot(OurPosition(guest) - from[guest], way[guest]), 1.5f) << "team B is stopped";
}

}  // namespace

namespace {

TEST_F(Portals, ALateJoinerFindsTheExitWhereItWasMovedAndJoinedToItsEntry) {
    PlacePortal(owner);
    glm::vec3 moved{0};
    h.As(owner, [&] {
        engine::Transform& t = out(owner)->transform();
        // A shift of 6 is far beyond the 0.1 tolerance at the end, so a joiner that received the
        // exit's first position would fail.
        moved = t.position() + glm::vec3(0, 0, 6);
        t.SetPosition(moved);
    });
    // The move has to settle in the room before the third client joins, so that it learns of it by
    // joining and not from a later update.
    h.Run(1);
    ClientOptions join;
    join.join = "build";
    const int late = h.AddClient(join);
    // Joining, spawning and receiving both halves all take time, hence the high limit. Both halves
    // must exist before the links are read.
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(late) && out(late) && in(late); }, 900));
    h.Run(1);
    EXPECT_EQ(in(late)->portalOut.get(), out(late));
    EXPECT_EQ(out(late)->transform().parent(), nullptr);
    EXPECT_LT(glm::distance(out(late)->transform().position(), moved), 0.1f);
}

}  // namespace
