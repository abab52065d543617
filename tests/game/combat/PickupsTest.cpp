/*
 * Checks that pickups and loot boxes look the same to each client and that one pickup goes to one
 * player. Pickups live in each client's own AmmoGenerator, so the same pickup is a different
 * object on each and is matched by its code. Tests cause something on one client, step the match
 * until messages have arrived, then compare the lists. Other tests cover refused events, a box
 * opened before a client joined, and loot dropped by a dead character.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/character/CharacterHealth.h"
#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"
#include "game/combat/Pickups.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "tests/support/CharacterScenario.h"

using namespace game;
using namespace scenario;

namespace {

// Skips pickups already taken and gives an empty list while the client has no generator. The
// pointers belong to client i's world and don't keep a pickup alive, so fetch a new list after
// stepping.
std::vector<BaseBonus*> Lying(MatchHarness& h, int i) {
    std::vector<BaseBonus*> out;
    h.As(i, [&] {
        if (AmmoGenerator* g = AmmoGenerator::instance.get())
            for (const auto& [code, b] : g->active())
                if (b && !b->taken) out.push_back(b.get());
    });
    return out;
}

// The same roll means different things in the two tables: 0.85 is HP for a timed pickup but
// grenades from a box. The rows 0.69 and 0.7 sit on both sides of the timed switch from armour to
// HP, and 0.7 itself already belongs to HP.
TEST(PickupRules, TimedKindsAndBoxLootFollowTheirShares) {
    const struct {
        float v;
        BonusType timed, box;
    } cases[] = {{0.0f, BonusType::Armor, BonusType::LootGun},   {0.65f, BonusType::Armor, BonusType::LootGun},
                 {0.69f, BonusType::Armor, BonusType::Armor},    {0.7f, BonusType::HP, BonusType::Armor},
                 {0.85f, BonusType::HP, BonusType::Grenades},    {0.95f, BonusType::HP, BonusType::HP}};
    for (const auto& c : cases) {
        EXPECT_EQ(AmmoGenerator::TimedKind(c.v), c.timed) << c.v;
        EXPECT_EQ(AmmoGenerator::BoxLoot(c.v), c.box) << c.v;
    }
}

class Pickups : public ::testing::Test {
protected:
    MatchHarness h;
};

TEST_F(Pickups, TimedPickupsAppearAlikeAndTwoPlayersTouchingOneGiveItToOne) {
    ASSERT_TRUE(Gather(h, 2, GameMode::PvP));
    // Waits for equal, non-empty lists, as a spawn may reach one client a few steps before the
    // other.
    ASSERT_TRUE(h.StepUntil([&] { return !Lying(h, 0).empty() && Lying(h, 0).size() == Lying(h, 1).size(); }, 600));
    BaseBonus* mine = Lying(h, 0)[0];
    BaseBonus* theirs = nullptr;
    for (BaseBonus* b : Lying(h, 1))
        if (b->code == mine->code) theirs = b;
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(mine->type, theirs->type);
    EXPECT_LT(glm::distance(mine->transform().position(), theirs->transform().position()), 0.01f);

    // Armour full would leave armour lying: make room for it.
    for (int i : {0, 1})
        h.As(i, [&] { Own(h, i)->view()->Rpc("UpdateHP_R", net::RpcTarget::All, uint8_t(100), uint8_t(0)); });
    h.Run(0.3);
    int touched[2] = {0, 0};
    for (int i : {0, 1})
        h.As(i, [&, i] {
            // Counts on the character's owner, where the pickup is granted; i is held by value
            // because the handler outlives the loop pass.
            Own(h, i)->PickupTouched.Subscribe([&touched, i](engine::Collider&) { ++touched[i]; });
        });
    // Position and code are copied now, because the pickup may no longer exist once somebody has
    // taken it.
    const glm::vec3 at = mine->transform().position();
    const int32_t code = mine->code;
    // Both characters are moved before the match steps again, so they compete for the pickup at
    // the same moment.
    for (int i : {0, 1}) h.As(i, [&] { Own(h, i)->MoveTo(at + glm::vec3(0, 0.1f, 0)); });
    h.Run(1.5);
    EXPECT_EQ(touched[0] + touched[1], 1) << "exactly one of the two got it";
    for (int i : {0, 1})
        for (BaseBonus* b : Lying(h, i)) EXPECT_NE(b->code, code) << "gone on client " << i;
}

TEST_F(Pickups, EventsFromTheWrongSenderOrOutOfRangeAreIgnored) {
    ASSERT_TRUE(Gather(h, 2, GameMode::PvP));
    h.Run(0.5);
    // Client 1 is not the master: its event 11 is refused; a box index past the list too.
    h.As(1, [&] {
        net::NetSession::Get()->client().RaiseEvent(AmmoGenerator::kSpawnEventCode,
                                                    net::Array{net::Value(uint8_t(1)), net::Value(uint8_t(0))});
        net::NetSession::Get()->client().RaiseEvent(
            AmmoGenerator::LootBoxOpenEventCode,
            net::Array{net::Value(uint8_t(250)), net::Value(uint8_t(2)), net::Value(uint8_t(0))});
    });
    // The events need some steps to arrive; each client then refuses them for itself, so both logs
    // are searched.
    h.Step(10);
    for (int i : {0, 1}) {
        EXPECT_TRUE(h.client(i).app().log().Contains("pickup event 11 from")) << i;
        EXPECT_TRUE(h.client(i).app().log().Contains("pickup event 12 from")) << i;
    }
}

TEST_F(Pickups, AnOpenedLootBoxStaysOpenForALateJoiner) {
    ASSERT_TRUE(Gather(h, 2, GameMode::BattleRoyalePvP));
    h.Run(0.5);
    LootBox* box = nullptr;
    h.As(0, [&] {
        AmmoGenerator* g = AmmoGenerator::instance.get();
        ASSERT_NE(g, nullptr);
        ASSERT_FALSE(g->LootBoxes.empty());
        // This is client 0's box, and the hit is dealt there; the wait below shows the opening
        // reaching client 1.
        box = g->LootBoxes[2].get();
        box->gameObject().GetComponent<DamageReceiver>()->Damage(5, Own(h, 0)->viewId());
    });
    ASSERT_TRUE(h.StepUntil([&] {
        bool open = false;
        h.As(1, [&] { open = AmmoGenerator::instance.get()->LootBoxes[2]->opened; });
        return open;
    }));
    EXPECT_TRUE(box->opened);
    EXPECT_FALSE(Lying(h, 1).empty()) << "the box burst into a pickup";

    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(2, GameMode::BattleRoyalePvP));
    ASSERT_TRUE(h.StepUntil([&] {
        bool open = false;
        h.As(2, [&] {
            AmmoGenerator* g = AmmoGenerator::instance.get();
            // The joiner may not have its generator or boxes yet, so both are checked before box 2
            // is read.
            open = g && g->LootBoxes.size() > 2 && g->LootBoxes[2]->opened;
        });
        return open;
    }));
    // A box nobody hit must stay closed; otherwise a joiner that opened them all would pass as
    // well.
    h.As(2, [&] { EXPECT_FALSE(AmmoGenerator::instance.get()->LootBoxes[1]->opened); });
}

TEST_F(Pickups, ADeadCharactersLootLiesRoundTheBodyAlikeOnEveryClient) {
    ASSERT_TRUE(Gather(h, 2, GameMode::PvP));
    h.Run(0.5);
    // What the death message carries in battle royale: a found gun, grenades and medicine.
    for (int i : {0, 1})
        h.As(i, [&] {
            CharacterMotor* victim = SeenBy(h, i, 1);
            // Raised separately in each client with the same arguments and no message between
            // them, so equal results show that codes and positions are derived alike.
            victim->health().LootDropped.Invoke(victim, std::vector<uint8_t>{0}, uint8_t(1), uint8_t(2));
        });
    auto drops = [&](int i) {
        std::vector<BaseBonus*> out;
        for (BaseBonus* b : Lying(h, i))
            if (b->code >= AmmoGenerator::kDropCodeBase) out.push_back(b);
        return out;
    };
    // One pickup per gun and one each for grenades and medicine: 1 + 1 + 1 = 3, although the
    // medicine count is 2.
    ASSERT_EQ(drops(0).size(), 3u);
    ASSERT_EQ(drops(1).size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(drops(0)[k]->code, drops(1)[k]->code);
        EXPECT_LT(glm::distance(drops(0)[k]->transform().position(), drops(1)[k]->transform().position()), 0.05f);
    }
    // Nothing carried: nothing dropped.
    h.As(0, [&] {
        CharacterMotor* victim = SeenBy(h, 0, 0);
        victim->health().LootDropped.Invoke(victim, std::vector<uint8_t>{}, uint8_t(0), uint8_t(0));
    });
    // Still the three from before, so the empty drop added nothing.
    EXPECT_EQ(drops(0).size(), 3u);
}

}  // namespace
