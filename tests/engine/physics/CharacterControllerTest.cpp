/*
 * Drives a capsule character through small box scenes and checks where its feet end up and what
 * the controller reports. A test builds the scene, spawns a hero, sets its walk velocity and calls
 * Step; in each physics step the Walker adds gravity to that velocity and hands the sum to one
 * Move, whose ground contact then steers the Walker's next step. Two tests call Move themselves to
 * check a single displacement. Expected positions come from the geometry: a face less the
 * capsule's radius, or a floor plus kSkin.
 */
#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/physics/CharacterController.h"

using namespace engine;

namespace {

// Walks like the game's character: a level walking velocity plus gravity of 20 m/s² that
// ground stops, one Move per physics step.
class Walker : public Component {
public:
    void Awake() override { controller = GetComponent<CharacterController>(); }
    void FixedUpdate() override {
        const float dt = float(app().time().deltaTime);
        // The ground check reads the result of the previous Move. Resetting only below -1 leaves a
        // little downward speed on the ground: at 0.02 s a step it cycles through -0.4, -0.8 and
        // -1.2 m/s, so each Move still presses down and can find the floor.
        if (controller->isGrounded() && fallSpeed < -1) fallSpeed = 0;
        fallSpeed = std::max(fallSpeed - 20 * dt, -30.0f);
        controller->Move((walk + glm::vec3(0, fallSpeed, 0)) * dt);
    }
    CharacterController* controller = nullptr;
    glm::vec3 walk{0};
    float fallSpeed = 0;
};

class CharacterTest : public PhysicsTest {
protected:
    // A 2 m capsule of radius 0.5 whose object stands at its feet.
    Walker& Hero(glm::vec3 feet, int layer = 0) {
        GameObject* hero = Object("hero", feet, layer);
        auto* controller = hero->AddComponent<CharacterController>();
        // Half the 2 m height, which puts the capsule's bottom at the object's origin and lets
        // Feet return the plain position.
        controller->SetCenter({0, 1, 0});
        return *hero->AddComponent<Walker>();
    }
    glm::vec3 Feet(const Walker& w) const { return w.transform().position(); }
    static constexpr float kSkin = 0.02f;
};

TEST_F(CharacterTest, WalksOnFlatGroundAtTheAskedSpeed) {
    Ground();
    Walker& hero = Hero({0, 0, 0});
    hero.walk = {5, 0, 0};
    Step(50);
    EXPECT_NEAR(Feet(hero).x, 5, 0.01f);
    EXPECT_NEAR(Feet(hero).y, kSkin, 1e-3f);
    EXPECT_TRUE(hero.controller->isGrounded());
    EXPECT_EQ(hero.controller->collisionFlags(), uint32_t(CharacterController::kBelow));
    // The downward speed the Walker asks for must not show here: velocity is what the character
    // really did, not what was requested.
    EXPECT_NEAR(glm::length(hero.controller->velocity() - glm::vec3(5, 0, 0)), 0, 0.01f);
}

TEST_F(CharacterTest, SlidesAlongAWallMetAtAnAngleWithoutEnteringIt) {
    Ground();
    Box("wall", {3.5f, 1, 0}, {1, 2, 40});  // its face at x = 3
    Walker& hero = Hero({0, 0, 0});
    hero.walk = {4, 0, 3};
    float furthest = 0;
    bool touched = false;
    for (int i = 0; i < 100; ++i) {
        Step();
        furthest = std::max(furthest, Feet(hero).x);
        touched |= (hero.controller->collisionFlags() & CharacterController::kSides) != 0;
    }
    EXPECT_TRUE(touched);
    EXPECT_LE(furthest, 2.5f);                  // one radius short of the face
    EXPECT_GT(Feet(hero).x, 2.5f - 2 * kSkin);  // and right against it
    EXPECT_GT(Feet(hero).z, 5.8f);              // the along-wall part of the walk goes on
    EXPECT_TRUE(hero.controller->isGrounded());
}

TEST_F(CharacterTest, ClimbsLedgesUpToTheStepOffset) {
    struct Case {
        float height;
        bool climbs;
    } cases[] = {{0.1f, true}, {0.25f, true}, {0.6f, false}};
    // One lane each, 20 m apart, with a block from x = 2 to 6 across it.
    Box("ground", {0, -0.5f, 20}, {40, 1, 80});
    std::vector<Walker*> heroes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float z = 20.0f * float(i);
        Box("block", {4, cases[i].height / 2, z}, {4, cases[i].height, 10});
        heroes.push_back(&Hero({0, 0, z}));
        heroes.back()->walk = {3, 0, 0};
    }
    // 1.5 s at 3 m/s asks for 4.5 m: past x = 4 for those that climb, yet short of the block's end
    // at 6.
    Step(75);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].height);
        const glm::vec3 feet = Feet(*heroes[i]);
        if (cases[i].climbs) {
            EXPECT_NEAR(feet.y, cases[i].height + kSkin, 0.01f);
            EXPECT_GT(feet.x, 4);
        } else {
            EXPECT_NEAR(feet.y, kSkin, 0.01f);
            EXPECT_LE(feet.x, 1.5f);
            EXPECT_GT(feet.x, 1.5f - 2 * kSkin);
        }
        EXPECT_TRUE(heroes[i]->controller->isGrounded());
    }
}

// A ramp whose top face rises along +x at `degrees`, starting from the ground at x = 2.
void AddRamp(BoxCollider* ramp, float degrees) {
    const float a = glm::radians(degrees);
    const glm::vec3 up(-std::sin(a), std::cos(a), 0), along(std::cos(a), std::sin(a), 0);
    ramp->SetSize({20, 1, 10});
    // From the foot of the slope, half the 20 m length along it and half the 1 m thickness below
    // its top face reach the box's centre. At 30° that is about (10.91, 4.57, 0).
    ramp->transform().SetPosition(glm::vec3(2, 0, 0) + along * 10.0f - up * 0.5f);
    ramp->transform().SetRotation(glm::angleAxis(a, glm::vec3(0, 0, 1)));
}

TEST_F(CharacterTest, WalksUpSlopesUnderTheLimitAndStandsOnThem) {
    Ground();
    AddRamp(Box("ramp", {}, glm::vec3(1)), 30);
    Walker& hero = Hero({0, 0, 0});
    hero.walk = {3, 0, 0};
    Step(100);
    EXPECT_GT(Feet(hero).y, 1.5f);
    EXPECT_TRUE(hero.controller->isGrounded());

    hero.walk = {0, 0, 0};
    Step(5);
    // Taken after a few steps of settling. The Walker goes on pressing down, so any sliding along
    // the slope would show up over the next second.
    const glm::vec3 standing = Feet(hero);
    Step(50);
    EXPECT_NEAR(glm::length(Feet(hero) - standing), 0, 1e-3f);
    EXPECT_TRUE(hero.controller->isGrounded());
}

TEST_F(CharacterTest, DoesNotClimbASlopeSteeperThanTheLimit) {
    Ground();
    AddRamp(Box("ramp", {}, glm::vec3(1)), 60);
    Walker& hero = Hero({0, 0, 0});
    hero.walk = {3, 0, 0};
    Step(150);
    // The two limits agree: on a 60° face, 0.2 m past the foot is 0.2 · tan 60° = 0.35 m high.
    EXPECT_LT(Feet(hero).y, 0.35f);
    EXPECT_LT(Feet(hero).x, 2.2f);
    EXPECT_TRUE(hero.controller->isGrounded());
}

TEST_F(CharacterTest, FallsLandsAndReportsGroundedOnlyOnTheGround) {
    Ground();
    Walker& hero = Hero({0, 3, 0});
    int airborneSteps = 0;
    while (!hero.controller->isGrounded() && airborneSteps < 200) {
        Step();
        ++airborneSteps;
        if (!hero.controller->isGrounded()) {
            EXPECT_GT(Feet(hero).y, kSkin);
        }
    }
    // About sqrt(2 h / g) = 0.55 s of fall.
    EXPECT_GT(airborneSteps, 25);
    EXPECT_LT(airborneSteps, 32);
    EXPECT_NEAR(Feet(hero).y, kSkin, 1e-3f);
    Step(2);
    EXPECT_TRUE(hero.controller->isGrounded());
    EXPECT_NEAR(hero.controller->velocity().y, 0, 1e-3f);
}

TEST_F(CharacterTest, HeadHitsTheCeiling) {
    Ground();
    Box("ceiling", {0, 3, 0}, {4, 1, 4});  // underside at 2.5
    Walker& hero = Hero({0, 0, 0});
    Step(3);
    // Called outside the Walker, with no step after it, so the flags below belong to this Move
    // alone. The 2 m capsule under a ceiling at 2.5 m has 0.5 m of headroom, less the skin.
    hero.controller->Move({0, 1, 0});
    EXPECT_TRUE(hero.controller->collisionFlags() & CharacterController::kAbove);
    EXPECT_FALSE(hero.controller->isGrounded());
    EXPECT_NEAR(Feet(hero).y, 0.5f - kSkin, 2e-3f);
}

TEST_F(CharacterTest, DynamicBodiesBlockItAndIgnoredLayersDont) {
    Ground();
    Rigidbody* crate = Crate("crate", {2, 0.5f, 0});
    crate->SetMass(50);
    Box("fence", {0, 1, 3}, {10, 2, 1}, 4);  // face at z = 2.5
    Walker& hero = Hero({0, 0, 0}, 3);
    physics_.SetLayerCollision(3, 4, false);

    hero.walk = {2, 0, 0};
    Step(50);
    EXPECT_LE(Feet(hero).x, 1.0f);
    EXPECT_GT(Feet(hero).x, 1.0f - 2 * kSkin);
    EXPECT_NEAR(crate->transform().position().x, 2, 1e-3f);

    hero.walk = {0, 0, 4};
    Step(50);
    EXPECT_GT(Feet(hero).z, 3.9f);  // through the fence
}

TEST_F(CharacterTest, MovesFromWhereverItsTransformWasPut) {
    Ground();
    Box("wall", {10.5f, 1, 0}, {1, 2, 10});  // face at x = 10
    Walker& hero = Hero({0, 0, 0});
    Step(5);
    hero.transform().SetPosition({9, 0, 0});
    // A controller that kept its own old position would end near x = 2. Starting from 9, the move
    // asks for 11 and the wall stops it at 10 - 0.5.
    hero.controller->Move({2, 0, 0});
    EXPECT_NEAR(Feet(hero).x, 9.5f, 2 * kSkin);
}

}  // namespace
