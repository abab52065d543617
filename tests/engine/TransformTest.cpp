/*
 * Pins down the rotation convention, the parent and child arithmetic and the object lookups that
 * other engine code builds on. The Euler tests are pure maths on quaternions and need no App. The
 * others build a small hierarchy inside an App::Scope, move, re-parent or deactivate parts of it,
 * and compare world and local values with numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Compares component by component with an absolute tolerance. Angles in degrees are given a looser
// one by the callers, since their values run into the hundreds.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Read-back angles lie in 0 to 360, so a yaw of -90 returns as 270 and 400 as 40. For {20, 400,
// 10} forward is (sin 40 * cos 20, -sin 20, cos 40 * cos 20) = (0.604, -0.342, 0.720); the roll of
// 10 does not affect it.
struct EulerCase {
    glm::vec3 euler;
    glm::vec3 forward;
    glm::vec3 readBack;
};

// Y up, Z forward, X right; yaw turns forward toward +X, pitch tips it down.
const EulerCase kEuler[] = {
    {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
    {{0, 90, 0}, {1, 0, 0}, {0, 90, 0}},
    {{0, -90, 0}, {-1, 0, 0}, {0, 270, 0}},
    {{30, 0, 0}, {0, -0.5f, 0.8660254f}, {30, 0, 0}},
    {{-30, 0, 0}, {0, 0.5f, 0.8660254f}, {330, 0, 0}},
    {{0, 0, 45}, {0, 0, 1}, {0, 0, 45}},
    {{20, 400, 10}, {0.6040228f, -0.3420201f, 0.7198463f}, {20, 40, 10}},
};

TEST(Transform, EulerConventionAndReadBack) {
    for (const auto& c : kEuler) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        glm::quat q = Transform::QuatFromEuler(c.euler);
        ExpectNear(q * glm::vec3(0, 0, 1), c.forward);
        ExpectNear(Transform::EulerFromQuat(q), c.readBack, 1e-2f);
    }
}

TEST(Transform, EulerOrderIsZThenXThenY) {
    glm::quat q = Transform::QuatFromEuler({10, 20, 30});
    // In a quaternion product the rightmost factor turns the vector first, so this is roll, then
    // pitch, then yaw.
    glm::quat stepwise = Transform::QuatFromEuler({0, 20, 0}) * Transform::QuatFromEuler({10, 0, 0}) *
                         Transform::QuatFromEuler({0, 0, 30});
    // q and -q are the same rotation, so a dot product of 1 or -1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(q, stepwise)), 1.0f, 1e-6f);
}

TEST(Transform, ParentChildWorldPose) {
    App app;
    // GameObject::Create takes no world argument, so the scope has to be open before the first
    // call.
    App::Scope scope(app);
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", parent);
    // The offset is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0), then moved by the
    // parent's 10, giving x = 12.
    child->transform().SetLocalPosition({0, 0, 1});

    ExpectNear(child->transform().position(), {12, 0, 0});  // forward of the parent is +X, scaled 2
    ExpectNear(child->transform().forward(), {1, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});

    // Re-parenting keeps the world pose by default.
    child->transform().SetParent(nullptr);
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});
    // With no parent left, the local scale must take over the 2 that used to come from above.
    ExpectNear(child->transform().localScale(), {2, 2, 2});

    child->transform().SetParent(&parent->transform());
    // The way back undoes the same steps: (12 - 10) / 2 = 1 along the parent's forward.
    ExpectNear(child->transform().localPosition(), {0, 0, 1});
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST(Transform, ChildrenStayInOrderAndCyclesAreRefused) {
    App app;
    App::Scope scope(app);
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", root);
    GameObject* c = GameObject::Create("c", root);
    ASSERT_EQ(root->transform().childCount(), 3u);
    EXPECT_EQ(root->transform().GetChild(0), &a->transform());
    EXPECT_EQ(root->transform().GetChild(2), &c->transform());
    b->transform().SetParent(nullptr);
    // Removing b closes the gap, so c moves from index 2 to 1.
    EXPECT_EQ(root->transform().GetChild(1), &c->transform());
    root->transform().SetParent(&a->transform());  // would make a loop
    // A refused SetParent leaves the old link as it was: root is still without a parent and its
    // children can still be found.
    EXPECT_EQ(root->transform().parent(), nullptr);
    EXPECT_EQ(root->transform().Find("c"), &c->transform());
}

TEST(Transform, LookAtPointsForward) {
    App app;
    App::Scope scope(app);
    GameObject* o = GameObject::Create("eye");
    o->transform().SetPosition({1, 1, 1});
    o->transform().LookAt({1, 1, -5});
    ExpectNear(o->transform().forward(), {0, 0, -1});
    ExpectNear(o->transform().up(), {0, 1, 0});
    ExpectNear(o->transform().eulerAngles(), {0, 180, 0}, 1e-2f);
    // The direction is parallel to world up here, so their cross product is zero and cannot supply
    // the right axis.
    o->transform().LookAt({1, 10, 1});  // straight up: still a valid rotation
    ExpectNear(o->transform().forward(), {0, 1, 0});
}

TEST(GameObjectQueries, FindByNameTagAndComponentsUpAndDown) {
    struct Marker : Component {};
    struct Other : Component {};
    App app;
    App::Scope scope(app);
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    root->AddComponent<Marker>();
    leaf->AddComponent<Other>();
    mid->SetTag("Player");
    EXPECT_EQ(GameObject::Find("leaf"), leaf);
    EXPECT_EQ(GameObject::FindWithTag("Player"), mid);
    EXPECT_NE(leaf->GetComponentInParent<Marker>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(mid->GetComponent<Marker>(), nullptr);
    // Deactivating the middle object leaves the leaf's own flag alone but takes the leaf out of
    // the active hierarchy.
    mid->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_EQ(GameObject::Find("leaf"), nullptr);  // only active objects are found
    EXPECT_EQ(root->GetComponentInChildren<Other>(), nullptr);
    // Passing true includes inactive objects in the search.
    EXPECT_NE(root->GetComponentInChildren<Other>(true), nullptr);
}

}  // namespace
