#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/character/CharacterHealth.h"
#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"
#include "game/combat/ExplosiveObjects.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/support/CharacterScenario.h"

using namespace game;
using namespace scenario;

namespace {

// The room's objects of one kind that client i sees near the test's spot (the map may have
// barrels and mines of its own elsewhere).
glm::vec3 gSpot{0};
template <class T>
std::vector<T*> Seen(MatchHarness& h, int i) {
    std::vector<T*> out;
    h.As(i, [&] {
        for (const auto& [id, view] : net::NetSession::Get()->views())
            if (auto* t = view->gameObject().template GetComponent<T>())
                if (glm::distance(t->transform().position(), gSpot) < 12) out.push_back(t);
    });
    return out;
}

// Three barrels in a row beside client 1's character, put there by the master (client 0).
class Hazards : public ::testing::Test {
protected:
    MatchHarness h;
    glm::vec3 victimAt{0};

    void SetUp() override {
        ASSERT_TRUE(Gather(h, 2, GameMode::PvP));
        h.Run(1);
        h.As(1, [&] { victimAt = Own(h, 1)->transform().position(); });
        gSpot = victimAt;
    }

    void Spawn(const std::string& name, glm::vec3 at) {
        h.As(0, [&] { net::NetSession::Get()->Instantiate(name, at, {1, 0, 0, 0}, {}, true); });
    }
};

TEST_F(Hazards, AChainOfBarrelsExplodesOnceEachAndTheShooterGetsTheKill) {
    // Around the victim, each barrel in reach of the next.
    for (float deg : {0.0f, 120.0f, 240.0f})
        Spawn("ExplosiveBarrel", victimAt + 1.6f * glm::vec3(std::cos(glm::radians(deg)), 0, std::sin(glm::radians(deg))));
    ASSERT_TRUE(h.StepUntil([&] { return Seen<ExplodableObject>(h, 1).size() == 3; }));
    h.Run(1);
    // Client 0 shoots the first barrel twice (its own count of hits): 25 of 40 leaves it standing.
    auto shootFirst = [&] {
        h.As(0, [&] {
            for (ExplodableObject* barrel : Seen<ExplodableObject>(h, 0))
                if (barrel->transform().position().x > victimAt.x + 1)
                    barrel->gameObject().GetComponent<DamageReceiver>()->Damage(25, Own(h, 0)->viewId());
        });
    };
    shootFirst();
    h.Run(0.6);
    for (ExplodableObject* barrel : Seen<ExplodableObject>(h, 0)) EXPECT_FALSE(barrel->exploded());
    shootFirst();
    // Every barrel goes off, on both clients, and is gone 2 s later.
    ASSERT_TRUE(h.StepUntil([&] {
        for (int i : {0, 1}) {
            auto barrels = Seen<ExplodableObject>(h, i);
            if (barrels.size() != 3) return false;
            for (ExplodableObject* b : barrels)
                if (!b->exploded()) return false;
        }
        return true;
    }, 300));
    ASSERT_TRUE(h.StepUntil([&] { return Seen<ExplodableObject>(h, 0).empty() && Seen<ExplodableObject>(h, 1).empty(); }, 300));
    // The blast beside the victim killed it, for the shooter.
    EXPECT_FALSE(SeenBy(h, 0, 1)->health().playerInfo.IsAlive());
    h.As(1, [&] { EXPECT_EQ(Own(h, 1)->health().LastKiller.get(), SeenBy(h, 1, 0)); });
    EXPECT_EQ(Own(h, 0)->scoring().fragsCount, 1);
}

TEST_F(Hazards, HitsOfTwoPlayersAreCountedApart) {
    Spawn("ExplosiveBarrel", victimAt + glm::vec3(8, 0, 0));
    ASSERT_TRUE(h.StepUntil([&] { return Seen<ExplodableObject>(h, 1).size() == 1; }));
    for (int i : {0, 1})
        h.As(i, [&] { Seen<ExplodableObject>(h, i)[0]->ApplyDamage(25, Own(h, i)->viewId()); });
    h.Run(1);
    for (int i : {0, 1}) EXPECT_FALSE(Seen<ExplodableObject>(h, i)[0]->exploded());
}

TEST_F(Hazards, AMineGoesOffUnderWhoeverStepsOnIt) {
    Spawn("GroundMine", victimAt + glm::vec3(0, 0.2f, 3));
    ASSERT_TRUE(h.StepUntil([&] { return Seen<GroundMine>(h, 1).size() == 1; }));
    h.Run(0.5);
    const uint8_t hpBefore = SeenBy(h, 0, 1)->health().playerInfo.hp;
    h.As(1, [&] { Own(h, 1)->MoveTo(Seen<GroundMine>(h, 1)[0]->transform().position()); });
    ASSERT_TRUE(h.StepUntil([&] { return Seen<GroundMine>(h, 0).empty(); }, 300)) << "the master removes it";
    ASSERT_TRUE(h.StepUntil([&] { return SeenBy(h, 0, 1)->health().playerInfo.hp < hpBefore; }, 120));
}

}  // namespace
