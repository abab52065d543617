/*
 * Runs two clients through a match and follows a mounted gun's shots from the one that fires to
 * the one that watches. Client 0 spawns the Jeep, client 1 takes the driver's seat, and a wrapper
 * around client 0's relay counts the shots drawn there. The order matters: the wrapper goes in
 * before firing, and firing waits until client 1 owns the Jeep's view.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/VehicleGunMount.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/support/CharacterScenario.h"

using namespace game;
using namespace scenario;

namespace {

constexpr glm::vec3 kDeck{0, 300, -250};

// A Jeep on a deck high above the map; client 1 drives it and fires its roof gun.
TEST(VehicleGun, TheDriversRoofGunFiresAndEveryClientSeesTheShots) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    for (int i : {0, 1})
        h.As(i, [&] {
            // The deck has no network view, so it is made in both worlds; its top is at 299.5 +
            // 0.5 = 300.
            engine::GameObject* deck = h.client(i).app().world().Create("TestDeck");
            deck->transform().SetPosition({0, kDeck.y - 0.5f, 0});
            deck->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 640});
            Own(h, i)->MoveTo(kDeck + glm::vec3(-4.0f + 2.0f * float(i), 0.05f, -3.6f));
        });
    h.Run(0.5);
    int32_t jeepId = 0;
    h.As(0, [&] {
        engine::GameObject* jeep =
            net::NetSession::Get()->Instantiate("Jeep", kDeck + glm::vec3(0, 0.4f, 0), {1, 0, 0, 0}, {}, true);
        ASSERT_NE(jeep, nullptr);
        jeepId = jeep->GetComponent<net::NetworkView>()->viewId();
    });
    // Finds the given client's own copy of the Jeep by view id, null until the spawn has reached
    // it.
    auto jeepOn = [&](int i) {
        CarController* car = nullptr;
        h.As(i, [&] {
            net::NetworkView* v = net::NetSession::Get()->FindView(jeepId);
            car = v ? v->GetComponent<CarController>() : nullptr;
        });
        return car;
    };
    ASSERT_TRUE(h.StepUntil([&] { return jeepOn(0) && jeepOn(1); }));
    h.Run(1.5);
    EXPECT_TRUE(jeepOn(1)->Shootable()) << "the Jeep carries a gun";
    ASSERT_NE(jeepOn(1)->GetComponent<VehicleGunMount>()->gun(), nullptr);

    int seenOnMaster = 0;
    h.As(0, [&] {
        auto& relay = jeepOn(0)->gunController.shootFromRpc;
        // The capture copies the old handler before the assignment replaces it, so shots are still
        // drawn after counting.
        relay = [original = relay, &seenOnMaster](glm::vec3 p, glm::vec3 r, float t) {
            ++seenOnMaster;
            original(p, r, t);
        };
    });
    bool entered = false;
    h.As(1, [&] {
        CharacterSeat* seat = CharacterSeat::Of(*Own(h, 1));
        seat->Offer(jeepOn(1), 0);
        entered = seat->EnterCar();
    });
    ASSERT_TRUE(entered);
    // Client 0 created the Jeep, so its view has to change hands first.
    ASSERT_TRUE(h.StepUntil([&] { return jeepOn(1)->GetComponent<net::NetworkView>()->isMine(); }, 300));
    h.Run(0.5);

    BaseWeaponScript* gun = jeepOn(1)->GetComponent<VehicleGunMount>()->gun();
    const int ammoBefore = gun->ammo;
    h.As(1, [&] { jeepOn(1)->StartShoot(1); });
    h.Run(1.5);
    h.As(1, [&] { jeepOn(1)->StopShooting(); });
    h.Run(0.5);
    EXPECT_LT(gun->ammo, ammoBefore) << "the driver's client fired";
    EXPECT_GT(seenOnMaster, 0) << "the other client drew the shots";
    // Equal, not just positive: five rounds spent must give five relayed calls, none lost or
    // doubled.
    EXPECT_EQ(seenOnMaster, ammoBefore - gun->ammo);

    // A passenger's client cannot fire it.
    const int seen = seenOnMaster;
    h.As(0, [&] { jeepOn(0)->GetComponent<net::NetworkView>()->Rpc("StartShootRPC", net::RpcTarget::All); });
    h.Run(1.0);
    EXPECT_EQ(seenOnMaster, seen);
}

}  // namespace
