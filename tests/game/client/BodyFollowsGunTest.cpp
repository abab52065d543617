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

std::string Top(MatchHarness& h, int viewer, int owner) {
    return std::string(SeenBy(h, viewer, owner)->GetComponent<CharacterAnimation>()->animator->CurrentStateName(1));
}

// Every client's copy of a shooter shows the attack on the body while its gun fires, holds
// the gun the way its kind is held, and keeps only the gun's own model in the hand.
TEST(BodyFollowsGun, AttackAndHoldShowOnEveryClient) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    std::vector<std::string> errors;
    ASSERT_TRUE(h.client(0).script().Load("0 weapon AK\n0.5 press fire\n", errors));
    ASSERT_TRUE(h.StepUntil([&] { return Top(h, 0, 0) == "Attack" && Top(h, 1, 0) == "Attack"; }, 120));
    for (int viewer = 0; viewer < 2; ++viewer) {
        auto* body = SeenBy(h, viewer, 0)->GetComponent<CharacterAnimation>();
        EXPECT_FLOAT_EQ(body->animator->GetFloat(CharacterAnimation::kWeaponIndex), 1) << "AK: a rifle's hold";
        bool placeholderShown = false;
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
