#include <cmath>

#include "NavFixture.h"

using namespace engine;

namespace {

TEST_F(NavTest, AgentWalksRoundTheWallAndArrivesOnce) {
    LoadMesh();
    NavMeshAgent* agent = Agent({0, 0, -10});
    int arrivals = 0;
    agent->Arrived += [&] { ++arrivals; };
    ASSERT_TRUE(agent->SetDestination({0, 0, 10}));
    std::vector<glm::vec3> track{agent->transform().position()};
    for (int i = 0; i < 20 * 50 && !agent->arrived(); ++i) {
        Step();
        track.push_back(agent->transform().position());
    }
    ASSERT_TRUE(agent->arrived());
    EXPECT_EQ(agent->pathStatus(), NavStatus::Ok);
    EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(0, 0, 10)), agent->stoppingDistance + 0.1f);
    for (size_t i = 1; i < track.size(); ++i) {
        if ((track[i - 1].z < 0) != (track[i].z < 0)) {
            EXPECT_GT(track[i].x, kWallEndX) << "through the wall";
        }
    }
    // ≈ 31 m round the wall at 3.5 m/s: about 9 s, never the 6 s of the straight line.
    const double seconds = double(track.size()) * kStep;
    EXPECT_GT(seconds, 8.5);
    EXPECT_LT(seconds, 12);
    Step(50);  // standing at the goal: no second arrival, no drift
    EXPECT_EQ(arrivals, 1);
    EXPECT_LT(glm::distance(agent->transform().position(), track.back()), 0.05f);
}

TEST_F(NavTest, StopHoldsResumeGoesOnAndSpeedSetsThePace) {
    LoadMesh();
    NavMeshAgent* slow = Agent({-15, 0, -15}, 2);
    NavMeshAgent* fast = Agent({-15, 0, -5}, 4);
    slow->SetDestination({15, 0, -15});
    fast->SetDestination({15, 0, -5});
    Step(100);  // 2 s
    const float slowGone = slow->transform().position().x + 15, fastGone = fast->transform().position().x + 15;
    EXPECT_NEAR(fastGone / slowGone, 2, 0.3f);
    fast->Stop();
    Step(5);  // a few steps to stand still
    const glm::vec3 held = fast->transform().position();
    Step(50);
    EXPECT_TRUE(fast->isStopped());
    EXPECT_LT(glm::distance(fast->transform().position(), held), 0.01f);
    EXPECT_FALSE(fast->arrived());
    fast->Resume();
    for (int i = 0; i < 500 && !fast->arrived(); ++i) Step();
    EXPECT_TRUE(fast->arrived());
}

TEST_F(NavTest, UnreachableOrOffMeshDestinationsFailWithoutHanging) {
    LoadMesh();
    NavMeshAgent* agent = Agent({0, 0, 10});
    EXPECT_FALSE(agent->SetDestination({300, 0, 0}));
    EXPECT_EQ(agent->pathStatus(), NavStatus::GoalOffMesh);

    ASSERT_TRUE(agent->SetDestination(kPenCentre));  // on the mesh, but walled in
    Step(10 * 50);
    EXPECT_EQ(agent->pathStatus(), NavStatus::Unreachable);
    EXPECT_FALSE(agent->arrived());
    // It waits as near as it gets, outside the pen.
    const float d = glm::distance(agent->transform().position(), kPenCentre);
    EXPECT_GT(d, 3);
    EXPECT_LT(d, 6);
}

TEST_F(NavTest, AgentsWithoutAMeshWaitAndJoinWhenOneLoads) {
    NavMeshAgent* agent = Agent({0, 0, -10});
    EXPECT_FALSE(agent->SetDestination({0, 0, -5}));
    EXPECT_EQ(agent->pathStatus(), NavStatus::NoMesh);
    Step(10);
    EXPECT_EQ(agent->transform().position(), glm::vec3(0, 0, -10));
    LoadMesh();  // the agent joins and takes up the destination it was given
    for (int i = 0; i < 200 && !agent->arrived(); ++i) Step();
    EXPECT_TRUE(agent->arrived());
    nav_.BeforeSceneLoad();  // the map goes: so does the mesh
    EXPECT_FALSE(agent->SetDestination({0, 0, -10}));
    EXPECT_FALSE(agent->isOnNavMesh());
}

TEST_F(NavTest, APackSentToOnePointDoesNotStandInsideEachOther) {
    LoadMesh();
    std::vector<NavMeshAgent*> pack;
    for (int i = 0; i < 8; ++i) {
        pack.push_back(Agent({-10 + 2.5f * float(i), 0, -12}));
        pack.back()->SetDestination({5, 0, -4});
    }
    Step(8 * 50);
    for (size_t i = 0; i < pack.size(); ++i)
        for (size_t j = i + 1; j < pack.size(); ++j) {
            const glm::vec3 a = pack[i]->transform().position(), b = pack[j]->transform().position();
            EXPECT_GT(std::hypot(a.x - b.x, a.z - b.z), 0.6f) << i << " and " << j << " overlap";
        }
    // And they did gather there.
    for (NavMeshAgent* a : pack) EXPECT_LT(glm::distance(a->transform().position(), glm::vec3(5, 0, -4)), 4);
}

TEST_F(NavTest, MovingTheObjectWarpsTheAgent) {
    LoadMesh();
    NavMeshAgent* agent = Agent({0, 0, -10});
    Step();
    agent->transform().SetPosition({-15, 0, 15});  // a respawn on the other side
    agent->SetDestination({-15, 0, 18});
    for (int i = 0; i < 200 && !agent->arrived(); ++i) Step();
    EXPECT_TRUE(agent->arrived());
    EXPECT_GT(agent->transform().position().z, 17);
    GameObject::Destroy(&agent->gameObject());  // leaving the crowd on destruction
    Step();
    EXPECT_EQ(nav_.agentCount(), 0);
}

}  // namespace
