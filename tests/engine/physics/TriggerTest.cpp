/*
 * Moves bodies through a trigger box and compares the exact sequence of enter and exit messages
 * that the listeners write. Zone and Ball attach a TriggerLog to their objects, and all of these
 * write to the one log_, so the order between two objects is checked too. Overlaps are found in
 * Step, so a test places or moves its objects first, steps, and then reads the log.
 */
#include "PhysicsFixture.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using Log = std::vector<std::string>;

namespace {

class TriggerTest : public PhysicsTest {
protected:
    // A 2 m trigger cube around the origin, listening.
    BoxCollider* Zone(int layer = 0) {
        BoxCollider* zone = Box("zone", {0, 0, 0}, glm::vec3(2), layer, true);
        zone->gameObject().AddComponent<TriggerLog>(log_);
        return zone;
    }
    // A kinematic ball, listening, that the test moves by its transform.
    GameObject* Ball(glm::vec3 position, int layer = 0) {
        GameObject* ball = Object("ball", position, layer);
        ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
        ball->AddComponent<Rigidbody>()->SetIsKinematic(true);
        ball->AddComponent<TriggerLog>(log_);
        return ball;
    }
    // Shared by the listeners of a test; a test clears it between phases so that later comparisons
    // hold new messages only.
    Log log_;
};

TEST_F(TriggerTest, EnterAndExitOnceEachOnBothObjects) {
    Zone();
    GameObject* ball = Ball({-3, 0, 0});
    // The zone spans -1 to 1 and the ball has radius 0.25, so they touch for about 25 of these
    // steps. Still only one enter and one exit may appear.
    for (float x = -3; x <= 3; x += 0.1f) {
        ball->transform().SetPosition({x, 0, 0});
        Step();
    }
    EXPECT_EQ(log_, (Log{"zone: enter ball", "ball: enter zone", "zone: exit ball", "ball: exit zone"}));
}

TEST_F(TriggerTest, DynamicBodyFallingThroughIsNotStopped) {
    Zone();
    Rigidbody* crate = Crate("crate", {0, 3, 0});
    Step(75);
    // Being below -3 shows that the crate left the zone's bottom at -1 without resting on it. The
    // crate has no lines of its own in the log because nothing on it listens.
    EXPECT_LT(crate->transform().position().y, -3);
    EXPECT_EQ(log_, (Log{"zone: enter crate", "zone: exit crate"}));
}

TEST_F(TriggerTest, ColliderDestroyedInsideLeaves) {
    Zone();
    GameObject* ball = Ball({0, 0, 0});
    Step();
    ASSERT_EQ(log_.size(), 2u);
    app_.world().Destroy(ball);
    Step();
    // The destroyed ball's own components hear nothing more.
    EXPECT_EQ(log_, (Log{"zone: enter ball", "ball: enter zone", "zone: exit ball"}));
    Step(5);
    EXPECT_EQ(log_.size(), 3u);
}

TEST_F(TriggerTest, DisablingEitherColliderLeavesAtOnceAndEnablingEntersAgain) {
    BoxCollider* zone = Zone();
    GameObject* ball = Ball({0, 0, 0});
    Step();
    log_.clear();

    // The exit is written inside SetEnabled, before any Step. Enabling is different: the new enter
    // is found by the next Step, which brings the log to two exits and two enters.
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(log_, (Log{"zone: exit ball", "ball: exit zone"}));
    ball->GetComponent<SphereCollider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(log_.size(), 4u);

    log_.clear();
    zone->SetEnabled(false);  // the zone's other components still hear of it
    EXPECT_EQ(log_, (Log{"zone: exit ball", "ball: exit zone"}));
}

TEST_F(TriggerTest, StaticCollidersDontTriggerStaticTriggers) {
    Zone();
    // The wall reaches 0.5 each way and so lies wholly inside the zone; the silence is not for
    // want of an overlap.
    Box("wall", {0, 0, 0}, glm::vec3(1));
    Step(3);
    EXPECT_TRUE(log_.empty());
}

TEST_F(TriggerTest, LayersThatDontCollideDontTrigger) {
    Zone(4);
    GameObject* ball = Ball({0, 0, 0}, 3);
    // The pair is switched off before the first Step, so no enter is ever due. Once it is switched
    // on, the ball enters without having moved.
    physics_.SetLayerCollision(3, 4, false);
    Step(2);
    EXPECT_TRUE(log_.empty());
    physics_.SetLayerCollision(3, 4, true);
    Step();
    EXPECT_EQ(log_.size(), 2u);
    (void)ball;
}

TEST_F(TriggerTest, CharacterControllerEntersTriggers) {
    Ground();
    // The zone now spans x 2 to 4. The script moves the hero 0.1 at a time, enough over 100 steps
    // to pass the far side, and the small downward part keeps it pressed to the ground.
    Zone()->transform().SetPosition({3, 1, 0});
    GameObject* hero = Object("hero", {0, 0, 0});
    auto* controller = hero->AddComponent<CharacterController>();
    controller->SetCenter({0, 1, 0});
    hero->AddComponent<FixedScript>([&] { controller->Move({0.1f, -0.01f, 0}); });
    Step(100);
    EXPECT_EQ(log_, (Log{"zone: enter hero", "zone: exit hero"}));
}

TEST_F(TriggerTest, ACallbackMayDisableTheColliderItHeardOf) {
    BoxCollider* zone = Zone();
    struct Remover : Component {
        // This disables the ball's collider while the enter is still being delivered. The ball
        // must get its own enter before the exits go out, so each listener sees a matched pair in
        // the right order.
        void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
    };
    zone->gameObject().AddComponent<Remover>();
    Ball({0, 0, 0});
    Step(3);
    EXPECT_EQ(log_, (Log{"zone: enter ball", "ball: enter zone", "zone: exit ball", "ball: exit zone"}));
}

}  // namespace
