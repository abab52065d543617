/*
 * Checks that what a player does shows on the character's body on both clients. A test acts on
 * client 0 and then polls the animation state of that character as each client sees it. The gun
 * test works through the scripted commands, while the seat test builds a deck, spawns a networked
 * car and uses the seat directly. State names are read per animator layer: layer 1 through Top,
 * and layer 0 through a helper in the seat test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/character/CharacterAnimation.h"
#include "tests/support/CharacterScenario.h"

using namespace game;
using namespace scenario;

namespace {

// The viewer is the client whose copy is read, and the owner is the client the character belongs
// to; with both 0 it is the player's own body.
std::string Top(MatchHarness& h, int viewer, int owner) {
    return std::string(SeenBy(h, viewer, owner)->GetComponent<CharacterAnimation>()->animator->CurrentStateName(1));
}

// Every client's copy of a shooter shows the attack on the body while its gun fires, holds
// the gun the way its kind is held, and keeps only the gun's own model in the hand.
TEST(BodyFollowsGun, AttackAndHoldShowOnEveryClient) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    std::vector<std::string> errors;
    // The script never releases fire, so the attack goes on until the second script does it below.
    // That leaves time to inspect both copies.
    ASSERT_TRUE(h.client(0).script().Load("0 weapon AK\n0.5 press fire\n", errors));
    ASSERT_TRUE(h.StepUntil([&] { return Top(h, 0, 0) == "Attack" && Top(h, 1, 0) == "Attack"; }, 120));
    for (int viewer = 0; viewer < 2; ++viewer) {
        auto* body = SeenBy(h, viewer, 0)->GetComponent<CharacterAnimation>();
        EXPECT_FLOAT_EQ(body->animator->GetFloat(CharacterAnimation::kWeaponIndex), 1) << "AK: a rifle's hold";
        bool placeholderShown = false;
        // Walks the whole model with a stack of its own instead of recursion. A placeholder counts
        // only if active in the hierarchy, so one hidden through its parent is fine.
        std::vector<engine::Transform*> stack{&body->model()->transform()};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            placeholderShown |= t->gameObject().name() == "HeldGunPlaceholder" && t->gameObject().activeInHierarchy();
            for (engine::Transform* c : t->children()) stack.push_back(c);
        }
        EXPECT_FALSE(placeholderShown) << viewer;
    }
    ASSERT_TRUE(h.client(0).script().Load("0 release fire\n", errors));
    EXPECT_TRUE(h.StepUntil([&] { return Top(h, 0, 0) == "Idle" && Top(h, 1, 0) == "Idle"; }, 120));
}

}  // namespace

#include "engine/physics/BoxCollider.h"
#include "game/character/PlayerClothingManager.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/Vehicle.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace {

constexpr glm::vec3 kDeck{0, 300, -250};  // a flat deck above the map, clear of it

// Seated, the body drives on every client and its owner sees it whole; out again, the legs
// run and the owner is back to the arms.
TEST(BodyFollowsSeat, DrivingPoseAndTheWholeBodyWhileSeated) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    // Each client needs its own deck, as world().Create makes an object only in that client's
    // world. The box is 1 thick and centred 0.5 below kDeck.y, so its top is exactly at 300.
    for (int i = 0; i < 2; ++i)
        h.As(i, [&] {
            engine::GameObject* deck = h.client(i).app().world().Create("TestDeck");
            deck->transform().SetPosition({0, kDeck.y - 0.5f, 0});
            deck->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 640});
        });
    h.As(0, [&] { Own(h, 0)->MoveTo(kDeck + glm::vec3(-3, 0.05f, -5)); });
    h.As(1, [&] { Own(h, 1)->MoveTo(kDeck + glm::vec3(3, 0.05f, -5)); });
    h.Run(0.5);
    int32_t carId = 0;
    h.As(0, [&] {
        auto* session = h.client(0).app().GetSystem<net::NetSession>();
        engine::GameObject* car = session->Instantiate("Sedan", kDeck + glm::vec3(0, 0.4f, 0), {1, 0, 0, 0}, {}, true);
        ASSERT_NE(car, nullptr);
        // The view id is the link between the clients: client 1 finds its own copy of the car by
        // it.
        carId = car->GetComponent<net::NetworkView>()->viewId();
    });
    // Gives null while a client has no such view yet, so it can be polled until the car has
    // arrived.
    auto carOn = [&](int i) {
        Vehicle* v = nullptr;
        h.As(i, [&] {
            net::NetworkView* view = h.client(i).app().GetSystem<net::NetSession>()->FindView(carId);
            v = view ? view->GetComponent<Vehicle>() : nullptr;
        });
        return v;
    };
    ASSERT_TRUE(h.StepUntil([&] { return carOn(0) && carOn(1); }));
    // The car is spawned 0.4 above the deck and gets time to come to rest before anyone enters.
    h.Run(2.0);
    bool entered = false;
    h.As(0, [&] {
        CharacterSeat* seat = CharacterSeat::Of(*Own(h, 0));
        // EnterCar takes no argument, so the car has to be offered first.
        seat->Offer(carOn(0), 0);
        entered = seat->EnterCar();
    });
    ASSERT_TRUE(entered);
    auto bottom = [&](int viewer) {
        return std::string(SeenBy(h, viewer, 0)->GetComponent<CharacterAnimation>()->animator->CurrentStateName(0));
    };
    // Waits for layer 0 on both clients, since the remote copy may follow later than the owner's.
    ASSERT_TRUE(h.StepUntil([&] { return bottom(0) == "Drive" && bottom(1) == "Drive"; }, 200));
    EXPECT_EQ(Top(h, 1, 0), "Drive");
    PlayerClothingManager* own = Own(h, 0)->GetComponent<PlayerClothingManager>();
    EXPECT_FALSE(own->worn()->LeftArm.activeSelf()) << "seated, our own body shows whole";

    h.As(0, [&] { CharacterSeat::Of(*Own(h, 0))->LeaveCar(); });
    ASSERT_TRUE(h.StepUntil([&] { return bottom(0) == "Run" && bottom(1) == "Run"; }, 200));
    EXPECT_TRUE(own->worn()->LeftArm.activeSelf()) << "on foot again: the arms";
}

}  // namespace
