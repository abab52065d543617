/*
 * Checks with five clients in one PvP room that no two characters end up closer than
 * ArenaScript::kSpawnClearance. SetUp brings the clients in and waits until every one of them
 * knows all five players; the tests then read each position from its owner's client. One test
 * restarts the period four times and compares all pairs, the other draws respawn points for client
 * 0 against the places of the other four.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tests/support/MatchHarness.h"
#include "engine/core/Transform.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "net/client/NetSession.h"

using namespace game;

namespace {

// Five players in one free-for-all room, each standing where it spawned.
struct FiveInOneRoom : testing::Test {
    MatchHarness h;
    static constexpr int kPlayers = 5;

    void SetUp() override {
        ClientOptions host;
        host.create = "spawns";
        host.mode = "PvP";
        h.AddClient(host);
        ASSERT_TRUE(h.StepUntil([&] { return h.client(0).session().inRoom(); }));
        ClientOptions guest;
        guest.join = "spawns";
        for (int i = 1; i < kPlayers; ++i) h.AddClient(guest);
        // Positions and the tests dereference Ours(i) without a check, so nothing may start before
        // every client has its own character and all five registered.
        ASSERT_TRUE(h.StepUntil([&] {
            for (int i = 0; i < kPlayers; ++i)
                if (Registered(i) != kPlayers || !Ours(i)) return false;
            return true;
        }, 1200));
        h.Run(1);
    }
    GameController* Controller(int i) {
        GameController* gc = nullptr;
        // Each client has its own GameController behind the same instance, hence the read inside
        // As.
        h.As(i, [&] { gc = GameController::instance.get(); });
        return gc;
    }
    int Registered(int i) {
        GameController* gc = Controller(i);
        return gc ? int(gc->OtherPlayers.size()) : 0;
    }
    CharacterMotor* Ours(int i) {
        GameController* gc = Controller(i);
        return gc ? OurCharacter(gc) : nullptr;
    }
    // Each owner's own character, where its owner put it.
    std::vector<glm::vec3> Positions() {
        std::vector<glm::vec3> at;
        for (int i = 0; i < kPlayers; ++i) at.push_back(Ours(i)->transform().position());
        return at;
    }
    static float Closest(const std::vector<glm::vec3>& at) {
        float closest = 1e9f;
        for (size_t a = 0; a < at.size(); ++a)
            for (size_t b = a + 1; b < at.size(); ++b) closest = std::min(closest, glm::distance(at[a], at[b]));
        return closest;
    }
};

TEST_F(FiveInOneRoom, APeriodRestartPutsEveryoneOnADifferentPoint) {
    for (int round = 0; round < 4; ++round) {
        // Everybody continues in the same frame, as a period's end makes them.
        for (int i = 0; i < kPlayers; ++i) h.As(i, [&] { Controller(i)->OnClickPlayAgain(); });
        h.Step(10);
        EXPECT_GE(Closest(Positions()), ArenaScript::kSpawnClearance) << "round " << round;
        // The index is raised once and copied, so that all five clients go into the next draw with
        // the same number.
        Controller(0)->matchIndex++;  // the next period draws another start
        for (int i = 1; i < kPlayers; ++i) Controller(i)->matchIndex = Controller(0)->matchIndex;
    }
}

TEST_F(FiveInOneRoom, ARespawnPicksAPointNobodyStandsOn) {
    h.As(0, [&] {
        ArenaScript* arena = ArenaScript::instance.get();
        ASSERT_NE(arena, nullptr);
        ASSERT_GT(arena->RespawnPoints.size(), size_t(kPlayers));
        std::vector<glm::vec3> others;
        for (CharacterMotor* c : RoomCharacters(Controller(0)))
            if (c != Ours(0)) others.push_back(c->transform().position());
        // The pick is random, so one good draw would show little; a hundred are tried, each
        // against all four others.
        for (int pick = 0; pick < 100; ++pick) {
            const glm::vec3 p = arena->GetRandomRespawnPoint()->position();
            for (const glm::vec3& o : others) ASSERT_GE(glm::distance(p, o), ArenaScript::kSpawnClearance) << pick;
        }
    });
}

}  // namespace
