#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"
#include "tests/support/CharacterScenario.h"

using namespace game;
using namespace scenario;

namespace {

// FNV-1a over the bytes of each value mixed in.
class Hash {
public:
    template <class T>
    void Mix(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) h_ = (h_ ^ b) * 1099511628211ull;
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

// Three clients play a scripted team fight on the virtual clock: they walk apart on
// different sticks, one jumps, one hurts a player of the other team twice and kills it,
// and the dead one comes back. The end state of every client is hashed: its registry in
// order, and for each character its team, health, counters and exact position and heading.
uint64_t PlayScriptedMatch() {
    MatchHarness h;
    if (!Gather(h, 3, GameMode::TeamFight)) return 0;
    const glm::vec2 sticks[] = {{0, 1}, {1, 0.5f}, {-0.7f, -0.3f}};
    for (int i = 0; i < 3; ++i) h.As(i, [&, i] { Own(h, i)->moveNormalDir = sticks[i]; });
    h.Run(1.5);
    h.As(2, [&] { Own(h, 2)->Jump(); });
    h.Run(0.5);
    for (int shot = 0; shot < 2; ++shot) {
        h.As(0, [&] { SeenBy(h, 0, 1)->health().rootReceiver()->Damage(60, Own(h, 0)->viewId()); });
        h.Run(0.6);
    }
    for (int i = 0; i < 3; ++i) h.As(i, [&, i] { Own(h, i)->moveNormalDir = {0, 0}; });
    h.As(1, [&] { Own(h, 1)->health().Respawn(); });
    h.Run(2.0);
    // The script did what it says, or the hash would pin nothing worth pinning.
    if (!AllSee(h, 1, [](const CharacterMotor& c) { return c.scoring().deathCount == 1 && c.IsAlive(); })) return 0;
    if (!AllSee(h, 0, [](const CharacterMotor& c) { return c.scoring().fragsCount == 1; })) return 0;

    Hash hash;
    for (int i = 0; i < 3; ++i) {
        GameController* gc = Controller(h, i);
        if (!gc) return 0;
        hash.Mix(gc->teamScores.TeamAScore);
        hash.Mix(gc->teamScores.TeamBScore);
        for (CharacterMotor* c : RoomCharacters(gc)) {
            hash.Mix(c->viewId());
            hash.Mix(c->team);
            hash.Mix(c->health().playerInfo.hp);
            hash.Mix(c->health().playerInfo.armor);
            hash.Mix(c->scoring().fragsCount);
            hash.Mix(c->scoring().deathCount);
            hash.Mix(c->scoring().score);
            hash.Mix(c->transform().position());
            hash.Mix(c->transform().eulerAngles().y);
        }
    }
    return hash.value();
}

TEST(Determinism, ASeededMatchEndsInTheSameStateOnEveryRun) {
    const uint64_t first = PlayScriptedMatch();
    ASSERT_NE(first, 0u) << "the scripted match did not come together";
    EXPECT_EQ(PlayScriptedMatch(), first);
}

}  // namespace
