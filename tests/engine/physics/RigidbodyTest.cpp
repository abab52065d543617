/*
 * Checks how bodies move and interact: gravity, forces, teleporting, kinematic motion, colliders
 * on children, sleep, and the link between a physics world and its App. The first group uses the
 * fixture's single App; pushes that must go on for many steps come from a FixedScript, which runs
 * before the world simulates. The second group makes its own Apps, because it needs two at once, a
 * fresh one per run, or colliders older than the world. Crates are unit boxes, so a centre rests
 * 0.5 above the floor.
 */
#include "PhysicsFixture.h"

using namespace engine;

namespace {

TEST_F(PhysicsTest, BoxFallsUnderGravityAndRestsOnTheGround) {
    Ground();
    Rigidbody* crate = Crate("crate", {0, 5, 0});

    Step(25);  // half a second of free fall: 5 - g t² / 2
    // The wide tolerance leaves room for stepping: if velocity is updated before position, 25
    // steps fall 1.275 m where the formula gives 1.226.
    EXPECT_NEAR(crate->transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_LT(crate->velocity().y, -4.5f);

    Step(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate->transform().position().x, 0, 1e-3f);
    EXPECT_LT(glm::length(crate->velocity()), 0.05f);
}

TEST_F(PhysicsTest, SettingTheTransformOfADynamicBodyTeleportsIt) {
    Ground();
    Rigidbody* crate = Crate("crate", {0, 0.5f, 0});
    Step(10);
    crate->transform().SetPosition({5, 3, 0});
    // A single step shows that the body took the new pose instead of writing its old one back over
    // the transform.
    Step(1);
    EXPECT_NEAR(crate->transform().position().x, 5, 1e-3f);
    EXPECT_NEAR(crate->transform().position().y, 3, 0.05f);
    Step(100);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOnesAndIsNotPushedBack) {
    Ground();
    Rigidbody* crate = Crate("crate", {2, 0.5f, 0});
    Rigidbody* pusher = Crate("pusher", {0, 0.5f, 0});
    pusher->SetIsKinematic(true);
    // The pusher slides along +x at 2 m/s.
    pusher->gameObject().AddComponent<FixedScript>(
        [&] { pusher->MovePosition(pusher->transform().position() + glm::vec3(2 * kStep, 0, 0)); });
    // 50 steps of 0.04 m carry the pusher 2 m. Its front face ends at 2.5, so the crate's centre
    // must be at about 3 or beyond.
    Step(50);
    EXPECT_NEAR(pusher->transform().position().x, 2, 1e-3f);  // exactly where it was sent
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 2.9f);  // shoved ahead of it
}

TEST_F(PhysicsTest, DynamicBodyRestsOnAKinematicPlatformWithoutMovingIt) {
    Rigidbody* platform = Crate("platform", {0, 0, 0});
    platform->SetIsKinematic(true);
    Rigidbody* crate = Crate("crate", {0, 2, 0});
    Step(100);
    EXPECT_NEAR(crate->transform().position().y, 1, 0.02f);
    EXPECT_EQ(platform->transform().position(), glm::vec3(0));
}

TEST_F(PhysicsTest, ForcesImpulsesAndVelocity) {
    // No gravity, no ground: each change of motion shows on its own.
    Rigidbody* crate = Crate("crate", {0, 0, 0});
    crate->SetUseGravity(false);
    crate->SetMass(2);

    crate->AddImpulse({4, 0, 0});  // 4 N s on 2 kg: 2 m/s at once
    // Read before any step, because an impulse has to change the velocity at once.
    EXPECT_NEAR(crate->velocity().x, 2, 1e-4f);
    Step(50);
    EXPECT_NEAR(crate->transform().position().x, 2, 1e-2f);

    crate->SetVelocity({0, 0, 0});
    // The script adds the force anew before each step; 50 steps of 2 N on 2 kg for 0.02 s add up
    // to 1 m/s.
    crate->gameObject().AddComponent<FixedScript>([&] { crate->AddForce({0, 0, 2}); });  // 1 m/s²
    Step(50);
    EXPECT_NEAR(crate->velocity().z, 1, 1e-2f);
    EXPECT_NEAR(crate->velocity().x, 0, 1e-4f);
    EXPECT_NEAR(crate->transform().position().y, 0, 1e-4f);
}

TEST_F(PhysicsTest, FrozenRotationIgnoresTorque) {
    Rigidbody* free = Crate("free", {0, 0, 0});
    Rigidbody* frozen = Crate("frozen", {5, 0, 0});
    for (Rigidbody* body : {free, frozen}) {
        body->SetUseGravity(false);
        // body is captured by value, since the loop variable is gone by the time the script runs.
        body->gameObject().AddComponent<FixedScript>([body] { body->AddTorque({0, 5, 0}); });
    }
    frozen->SetConstraints(kFreezeRotation);
    Step(20);
    EXPECT_GT(free->angularVelocity().y, 1);
    EXPECT_EQ(frozen->angularVelocity(), glm::vec3(0));
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    EXPECT_NEAR(glm::abs(glm::dot(frozen->transform().rotation(), glm::quat(1, 0, 0, 0))), 1, 1e-6f);
}

TEST_F(PhysicsTest, ColliderOnAChildMovesWithTheBodyAbove) {
    Ground();
    GameObject* cart = Object("cart", {0, 3, 0});
    auto* body = cart->AddComponent<Rigidbody>();
    GameObject* wheel = app_.world().Create("wheel", cart);
    wheel->transform().SetLocalPosition({0, -1, 0});
    wheel->AddComponent<BoxCollider>();
    Step(150);
    // The child box carries the cart: it lands on it, a metre under the cart.
    EXPECT_NEAR(cart->transform().position().y, 1.5f, 0.03f);
    EXPECT_EQ(wheel->GetComponent<BoxCollider>()->attachedRigidbody(), body);
    const std::optional<RaycastHit> hit = physics_.Raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // The hit names the object that holds the collider, but the body is the one on its parent.
    EXPECT_EQ(hit->gameObject, wheel);
    EXPECT_EQ(hit->rigidbody, body);
}

TEST_F(PhysicsTest, RemovingTheGroundWakesWhatSleepsOnIt) {
    BoxCollider* ground = Ground();
    Rigidbody* crate = Crate("crate", {0, 0.5f, 0});
    Step(200);
    // Without sleep the rest would prove nothing, as an awake crate falls anyway. No WakeUp is
    // called; losing its support has to rouse it.
    ASSERT_TRUE(crate->IsSleeping());
    app_.world().Destroy(&ground->gameObject());
    Step(25);
    EXPECT_LT(crate->transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, DisablingTheBodyLeavesItsCollidersStatic) {
    Ground();
    Rigidbody* crate = Crate("crate", {0, 3, 0});
    Step(5);
    crate->SetEnabled(false);
    const float y = crate->transform().position().y;
    Step(20);
    EXPECT_EQ(crate->transform().position().y, y);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    // Still solid where it stopped.
    const std::optional<RaycastHit> hit = physics_.Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &crate->gameObject());
}

}  // namespace

namespace {

TEST(PhysicsWorldTest, EachAppHasItsOwnWorld) {
    App first, second;
    PhysicsWorld& firstWorld = first.AddSystem<PhysicsWorld>(first);
    PhysicsWorld& secondWorld = second.AddSystem<PhysicsWorld>(second);
    Rigidbody* falling[2];
    App* apps[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        App::Scope scope(*apps[i]);
        EXPECT_EQ(PhysicsWorld::Get(), i == 0 ? &firstWorld : &secondWorld);
        GameObject* crate = apps[i]->world().Create("crate");
        crate->transform().SetPosition({0, 10, 0});
        crate->AddComponent<BoxCollider>();
        falling[i] = crate->AddComponent<Rigidbody>();
    }
    // Get answers for the App whose Scope is open, and both scopes have ended here.
    EXPECT_EQ(PhysicsWorld::Get(), nullptr);
    for (int i = 0; i < 10; ++i) first.Frame(0.02);
    // Ten steps drop the first crate about 0.2 m. The second App was not run, so its crate must
    // not have moved at all.
    EXPECT_LT(falling[0]->transform().position().y, 9.9f);
    EXPECT_EQ(falling[1]->transform().position().y, 10);
    // Each sees only its own colliders.
    EXPECT_TRUE(firstWorld.Raycast({0, 20, 0}, {0, -1, 0}));
    secondWorld.SetGravity({0, 0, 0});
    for (int i = 0; i < 10; ++i) second.Frame(0.02);
    EXPECT_EQ(falling[1]->transform().position().y, 10);
}

// Every client of a room runs the same physics: the same scene and steps give the same
// poses, to the bit.
TEST(PhysicsWorldTest, SameSceneAndStepsGiveTheSamePoses) {
    auto run = [] {
        App app;
        App::Scope scope(app);
        app.AddSystem<PhysicsWorld>(app);
        GameObject* ground = app.world().Create("ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
        std::vector<GameObject*> crates;
        for (int i = 0; i < 12; ++i) {
            GameObject* crate = app.world().Create("crate");
            // The 1.1 m spacing keeps the crates apart at the start, while the sideways offsets
            // and turns make the pile land unevenly, which gives two runs plenty of contacts to
            // disagree on.
            crate->transform().SetPosition(
                {0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i % 2)});
            crate->transform().SetEulerAngles({0, 17.0f * float(i), 0});
            crate->AddComponent<BoxCollider>();
            crate->AddComponent<Rigidbody>();
            crates.push_back(crate);
        }
        for (int i = 0; i < 150; ++i) app.Frame(0.02);
        std::vector<float> poses;
        for (GameObject* crate : crates) {
            const glm::vec3 p = crate->transform().position();
            const glm::quat q = crate->transform().rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return poses;
    };
    const std::vector<float> first = run();
    EXPECT_EQ(first, run());
    // Seven floats a crate, with y second: index 1 + 7 · 11 = 78 is the height of the twelfth.
    EXPECT_GT(first[1 + 7 * 11], 0);  // the top crate has not fallen through the floor
}

TEST(PhysicsWorldTest, CollidersEnabledBeforeTheWorldJoinItAndOutliveIt) {
    App app;
    App::Scope scope(app);
    GameObject* ground = app.world().Create("ground");
    ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    auto& physics = app.AddSystem<PhysicsWorld>(app);
    EXPECT_TRUE(physics.Raycast({0, 5, 0}, {0, -1, 0}));
    app.RemoveSystem(&physics);  // the collider lives on, out of any world
    // Changing a collider that has no world must not reach for the one just removed.
    ground->GetComponent<BoxCollider>()->SetSize({2, 1, 2});
    app.Frame(0.02);
}

}  // namespace
