#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/DamageReceiver.h"
#include "game/character/IDestroyable.h"

using namespace game;

namespace {

// Something with hit points that writes down what reaches it.
class Target : public engine::Component, public IDestroyable {
public:
    std::vector<std::pair<float, int32_t>> damage;  // amount, attacker
    float healed = 0;
    void ApplyDamage(float val, int32_t fromWhom) override { damage.emplace_back(val, fromWhom); }
    void ApplyHeal(float val) override { healed += val; }
};

class DamageReceiverTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.05;
    engine::App app;
    engine::App::Scope scope{app};
    Target* target = nullptr;
    DamageReceiver* root = nullptr;
    BodyPartDmgReceiver* head = nullptr;

    void SetUp() override {
        engine::GameObject* body = app.world().Create("Character");
        target = body->AddComponent<Target>();
        root = body->AddComponent<DamageReceiver>();
        engine::GameObject* headObject = app.world().Create("Head", body);
        head = headObject->AddComponent<BodyPartDmgReceiver>();
        head->damageMultiplier = 2;
        Run(1.0);  // well past any window
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) app.Frame(kFrame);
    }
};

TEST_F(DamageReceiverTest, AHitAfterAQuietSpellGoesAtOnceAndLaterOnesAtTheWindowsEnd) {
    root->Damage(10, 7);
    ASSERT_EQ(target->damage.size(), 1u);
    Run(0.2);
    root->Damage(15, 7);
    root->Damage(5, 7);
    EXPECT_EQ(target->damage.size(), 1u) << "held within the 0.45 s window";
    EXPECT_FLOAT_EQ(root->accumulatedDmg, 20);
    Run(0.3);  // the window has ended: what was held goes out without a further hit
    ASSERT_EQ(target->damage.size(), 2u);
    EXPECT_EQ(target->damage[1], std::make_pair(20.0f, 7));
    EXPECT_FLOAT_EQ(root->accumulatedDmg, 0);
}

TEST_F(DamageReceiverTest, HeldDamageIsDeliveredPerAttackerInFirstHitOrder) {
    root->Damage(10, 1);
    root->Damage(30, 2);
    root->Damage(12, 3);
    root->Damage(8, 2);
    Run(0.5);
    const std::vector<std::pair<float, int32_t>> expected = {{10, 1}, {38, 2}, {12, 3}};
    EXPECT_EQ(target->damage, expected);
}

TEST_F(DamageReceiverTest, ABodyPartMultipliesAndBadHitsAreIgnored) {
    head->Damage(25, 4);
    root->Damage(0, 4);
    root->Damage(-5, 4);
    root->Damage(std::numeric_limits<float>::quiet_NaN(), 4);
    Run(0.5);
    const std::vector<std::pair<float, int32_t>> expected = {{50, 4}};
    EXPECT_EQ(target->damage, expected);
    head->Heal(30);
    EXPECT_FLOAT_EQ(target->healed, 30) << "healing passes straight through, unmultiplied";
}

TEST_F(DamageReceiverTest, AnInactiveReceiverIgnoresHits) {
    head->gameObject().SetActive(false);
    head->Damage(25, 4);
    Run(0.5);
    EXPECT_TRUE(target->damage.empty());
}

// The target goes first (a vehicle blown up, a barrel gone) while a hit is held and the
// receiver lives on: nothing reaches the freed target and nothing touches it.
TEST_F(DamageReceiverTest, AReceiverOutlivingItsTargetDropsItsHits) {
    struct Counted : engine::Component, IDestroyable {
        int* hits = nullptr;
        void ApplyDamage(float, int32_t) override { ++*hits; }
        void ApplyHeal(float) override { ++*hits; }
    };
    int hits = 0;
    engine::GameObject* barrel = app.world().Create("Barrel");
    auto* barrelTarget = barrel->AddComponent<Counted>();
    barrelTarget->hits = &hits;
    auto* receiver = app.world().Create("Loose")->AddComponent<DamageReceiver>();
    receiver->SetTarget(barrelTarget);
    receiver->Damage(10, 1);
    receiver->Damage(20, 1);  // held for the window's end
    ASSERT_EQ(hits, 1);
    engine::GameObject::Destroy(barrel);
    app.Frame(kFrame);  // the barrel is freed at the frame's end
    Run(0.5);           // the held hit comes due with no target
    receiver->Damage(30, 2);
    receiver->Heal(5);
    Run(0.5);
    EXPECT_EQ(hits, 1);
}

}  // namespace
