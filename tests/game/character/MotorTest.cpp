/*
 * Drives one player's motor through a real match and checks jumping, falling, respawning, walking
 * and armor pickups. The fixture starts a match and waits until the character stands, so every
 * test begins from settled ground. Tests change the character inside h.As for client 0, then step
 * the harness and read the outcome from the motor. Many checks count frames or measure distance
 * over time, so they depend on falls and walks that repeat exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/CharacterScenario.h"
#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/Characters.h"
#include "game/character/CharacterLayers.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/ArenaScript.h"
#include "net/client/NetworkView.h"

using namespace game;

using namespace scenario;

namespace {

// One player on a real map, on the map's own static geometry.
class Motor : public ::testing::Test {
protected:
    MatchHarness h;
    CharacterMotor* me = nullptr;

    // Landing is awaited first, then half a second more lets the character settle, because the
    // tests take its position as their ground level.
    void SetUp() override {
        h.AddClient();
        ASSERT_TRUE(h.QuickMatch(0, GameMode::TeamFight));
        me = Own(h, 0);
        ASSERT_TRUE(me->characterController);
        ASSERT_TRUE(h.StepUntil([&] { return me->IsGrounded(); }));
        h.Run(0.5);
    }
    // Clearing the vertical speed makes a fall start from rest. Without it, speed left from before
    // would change how many frames the fall takes.
    void Teleport(glm::vec3 p) {
        h.As(0, [&] {
            me->transform().SetPosition(p);
            me->vertVelocity = 0;
        });
    }
    // Steps until the character touches ground; the number of frames, -1 if it never does.
    int FramesToLanding(int limit = 300) {
        // Counting starts at 1 because the check follows the step: a landing in the very first
        // step returns 1.
        for (int f = 1; f <= limit; ++f) {
            h.Step();
            if (me->IsGrounded()) return f;
        }
        return -1;
    }
    // A direction along which the character can walk `distance` at chest height.
    glm::vec3 OpenDirection(float distance) {
        glm::vec3 found{0};
        h.As(0, [&] {
            engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
            const glm::vec3 chest = me->transform().position() + glm::vec3(0, 1, 0);
            // The character's own layers are left out; otherwise the casts, which start inside its
            // body, could hit the character itself.
            const uint32_t mask = ~(engine::LayerBit(CharacterLayers::kPlayer) | engine::LayerBit(CharacterLayers::kBodyPart));
            // Sixteen steps of 22.5 degrees cover the full circle. A zero vector means nothing
            // found yet, which no unit direction can be mistaken for, and the first open direction
            // ends the loop.
            for (int i = 0; i < 16 && found == glm::vec3(0); ++i) {
                const float a = glm::radians(22.5f * float(i));
                const glm::vec3 d{std::sin(a), 0, std::cos(a)};
                // Two conditions: a sphere of radius 0.5 passes the whole way, and there is ground
                // at the far end. The ray starts 1 above foot level and is 1.5 long, so the ground
                // there may lie at most 0.5 lower.
                if (!physics->SphereCast(chest, 0.5f, d, distance, mask) &&
                    physics->Raycast(chest + d * distance, {0, -1, 0}, 1.5f, mask))
                    found = d;
            }
        });
        return found;
    }
    void Stick(glm::vec2 v) {
        h.As(0, [&] { GameInputController::instance.get()->myJoystick->scriptAxes = v; });
    }
};

TEST_F(Motor, AJumpPressedUpToNineFramesBeforeLandingHappensOnLanding) {
    const glm::vec3 ground = me->transform().position();
    Teleport(ground + glm::vec3(0, 3, 0));
    const int landing = FramesToLanding();
    // The earliest press comes 10 frames before landing, so the fall has to be longer than that
    // for the press to happen in the air.
    ASSERT_GT(landing, 12);

    struct Case {
        int framesEarly;
        bool jumps;
    };
    for (Case c : {Case{9, true}, Case{10, false}, Case{0, true}}) {
        SCOPED_TRACE(c.framesEarly);
        h.Run(0.5);
        Teleport(ground + glm::vec3(0, 3, 0));
        // The fall is repeated up to framesEarly frames before the measured landing. With 0 the
        // character is already on the ground, which makes that case a plain jump.
        h.Step(landing - c.framesEarly);
        h.As(0, [&] { me->Jump(); });
        if (c.framesEarly > 0) {
            ASSERT_EQ(FramesToLanding(), c.framesEarly) << "the fall takes as long every time";
        }
        // Tracking starts only after landing, so the height of the fall itself is not counted.
        // Rising more than 1 above the ground within 15 frames counts as a jump.
        float highest = -1e9f;
        for (int f = 0; f < 15; ++f) {
            h.Step();
            highest = std::max(highest, me->transform().position().y);
        }
        EXPECT_EQ(highest > ground.y + 1, c.jumps);
    }
}

TEST_F(Motor, FallingIsCappedAndLandingStopsIt) {
    const glm::vec3 ground = me->transform().position();
    Teleport(ground + glm::vec3(0, 60, 0));
    h.Step();
    // Taken one step after the teleport, so the move of 60 units is not read as speed.
    float lastY = me->transform().position().y;
    float fastest = 0;
    for (int f = 0; f < 200 && !me->IsGrounded(); ++f) {
        h.Step();
        const float y = me->transform().position().y;
        // Turns the drop in one frame into units per second at 30 frames a second: 1 unit in a
        // frame is 30.
        fastest = std::max(fastest, (lastY - y) * 30);
        lastY = y;
        EXPECT_GE(me->vertVelocity, -30.0f);
    }
    // The loop shows that the cap is not exceeded; this shows that the fall really reaches it.
    EXPECT_NEAR(fastest, 30, 0.5);
    ASSERT_TRUE(me->IsGrounded());
    h.Step();
    // Standing, a small downward speed keeps pressing it onto the ground.
    for (int f = 0; f < 30; ++f) {
        h.Step();
        EXPECT_TRUE(me->IsGrounded()) << f << " y " << me->transform().position().y << " v " << me->vertVelocity;
        EXPECT_LE(me->vertVelocity, 0.0f);
        EXPECT_GT(me->vertVelocity, -1.5f);
    }
}

TEST_F(Motor, BelowTheMapTheCharacterComesBackAtAPointOfItsTeam) {
    Teleport({3, -151, 3});
    h.Step();
    ArenaScript* arena = nullptr;
    h.As(0, [&] { arena = ArenaScript::instance.get(); });
    ASSERT_TRUE(arena);
    const auto& points = me->team == TeamID::TeamA ? arena->TeamARespawnPoints : arena->TeamBRespawnPoints;
    const glm::vec3 at = me->transform().position();
    bool onAPoint = false;
    for (const auto& p : points) {
        const glm::vec3 d = p->transform().position() - at;
        // One matching point is enough. Height gets a wider margin than x and z, as the character
        // need not stand exactly at the point's height.
        onAPoint |= std::abs(d.x) < 1e-3f && std::abs(d.z) < 1e-3f && std::abs(d.y) < 0.5f;
    }
    EXPECT_TRUE(onAPoint) << at.x << " " << at.y << " " << at.z;
}

TEST_F(Motor, HalfAStickWalksAtHalfSpeed) {
    const glm::vec3 open = OpenDirection(4);
    ASSERT_NE(open, glm::vec3(0)) << "no open ground around the spawn point";
    // Pushing the stick forward walks where the character faces, so it is first turned to the open
    // direction. atan2(x, z) undoes the sin and cos order used in OpenDirection.
    h.As(0, [&] { me->transform().SetEulerAngles({0, glm::degrees(std::atan2(open.x, open.z)), 0}); });
    for (float share : {0.5f, 1.0f}) {
        SCOPED_TRACE(share);
        const glm::vec3 from = me->transform().position();
        Stick({0, share});
        h.Run(0.5);
        Stick({0, 0});
        // Lets the character come to rest before the distance is measured.
        h.Run(0.2);
        glm::vec3 walked = me->transform().position() - from;
        walked.y = 0;
        // The keyboard-free stick is at once at its value: 0.5 s at the share of full speed.
        EXPECT_NEAR(glm::length(walked), me->SpeedValue * share * 0.5f, 0.15f);
        // Back to the start, so the second walk has the same clear ground ahead.
        h.As(0, [&] { me->transform().SetPosition(from); });
        h.Run(0.2);
    }
}

TEST_F(Motor, FullArmorLeavesAnArmorPickupInPlace) {
    int fired = 0;
    me->PickupTouched.Subscribe([&](engine::Collider&) { ++fired; });
    // Sets the armor, puts a fresh trigger box around the character, gives it time to be touched
    // and then removes it, so one call cannot affect the next.
    auto pickup = [&](uint8_t armor) {
        h.As(0, [&] { me->view()->Rpc("UpdateHP_R", net::RpcTarget::All, uint8_t(100), armor); });
        h.Step();
        engine::GameObject* box = nullptr;
        h.As(0, [&] {
            box = h.client(0).app().world().Create("ArmorPickup");
            box->SetTag("Armor");
            box->transform().SetPosition(me->transform().position() + glm::vec3(0, 1, 0));
            auto* trigger = box->AddComponent<engine::BoxCollider>();
            trigger->SetIsTrigger(true);
            trigger->SetSize({2, 2, 2});
        });
        h.Run(0.3);
        h.As(0, [&] { box->world().Destroy(box); });
        h.Run(0.3);
    };
    pickup(100);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(me->health().playerInfo.armor, 100);
    // 70 + 50 would be 120, which is cut to 100. The count of 1 also shows that a single pickup
    // fires once, though the box stays around the character for several frames.
    pickup(70);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(me->health().playerInfo.armor, 100) << "50 more, up to the most it holds";
}

}  // namespace
