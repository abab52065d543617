/*
 * Checks that per-App state stays apart, that App scopes nest, that scene loads keep and remove
 * the right objects, and that an event tolerates changes to its subscriber list while it
 * dispatches. The tests drive a real App: a Scope makes it current, static calls such as
 * GameObject::Create then land in its world, and Frame advances its clock by hand. Manager's
 * static members must resolve to a different value under each App.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Shaped like the game's managers: a one-of-a-kind instance, a process-wide value and a
// static event, all per App.
class Manager : public Component {
public:
    static inline OneOfAKind<Manager> instance;
    static inline AppLocal<int> gameType;
    static inline AppLocal<Event<int>> Scored;
    void Awake() override { instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }
};

// Red and blue take turns being current, so a value leaking through a static would show in the
// other's checks: red's 3 must read as 0 in blue, and blue's Invoke(5) must not reach red's
// subscriber.
TEST(App, TwoAppsSideBySideShareNothing) {
    App red({.name = "red", .seed = 7});
    App blue({.name = "blue", .seed = 7});
    int redScores = 0, blueScores = 0;
    {
        App::Scope s(red);
        GameObject::Create("manager")->AddComponent<Manager>();
        *Manager::gameType = 3;
        Manager::Scored->Subscribe([&](int v) { redScores += v; });
    }
    {
        App::Scope s(blue);
        EXPECT_EQ(Manager::instance.get(), nullptr);
        EXPECT_EQ(*Manager::gameType, 0);
        GameObject::Create("manager")->AddComponent<Manager>();
        Manager::Scored->Subscribe([&](int v) { blueScores += v; });
        Manager::Scored->Invoke(5);
    }
    {
        App::Scope s(red);
        EXPECT_EQ(*Manager::gameType, 3);
        Manager::Scored->Invoke(2);
        EXPECT_EQ(GameObject::Find("manager")->GetComponent<Manager>(), Manager::instance.get());
    }
    EXPECT_EQ(redScores, 2);
    EXPECT_EQ(blueScores, 5);
    // No App is current here, so `in` names the one to look in.
    EXPECT_NE(Manager::instance.in(red), Manager::instance.in(blue));
    // Same seed, same numbers: each App has its own random source.
    EXPECT_EQ(red.random().Next(), blue.random().Next());
    EXPECT_EQ(App::Current(), nullptr);
}

TEST(App, ScopesNest) {
    App a, b;
    App::Scope sa(a);
    {
        App::Scope sb(b);
        EXPECT_EQ(App::Current(), &b);
    }
    // Leaving the inner scope must bring back the outer App, not leave none current.
    EXPECT_EQ(App::Current(), &a);
}

TEST(Scenes, LoadKeepsSurvivorsAndSecondCopyDestroysItself) {
    App app;
    App::Scope scope(app);
    int menuBuilds = 0;
    app.scenes().Register("MainMenu", [&](App&) {
        ++menuBuilds;
        GameObject::Create("catalogue")->AddComponent<Manager>();
        GameObject::Create("menu ui");
    });
    app.scenes().Register("Dust2", [](App&) { GameObject::Create("map ground"); });
    EXPECT_FALSE(app.scenes().LoadScene("Nowhere"));
    EXPECT_TRUE(app.log().Contains("no such scene"));

    // Outside a frame the load takes effect before the call returns, so the instance can be read
    // at once.
    app.scenes().LoadScene("MainMenu");
    Manager* first = Manager::instance.get();
    ASSERT_NE(first, nullptr);
    app.Frame(0.02);

    app.scenes().LoadScene("Dust2");
    EXPECT_EQ(app.scenes().activeScene(), "Dust2");
    EXPECT_NE(GameObject::Find("catalogue"), nullptr);  // survived
    EXPECT_EQ(GameObject::Find("menu ui"), nullptr);
    EXPECT_NE(GameObject::Find("map ground"), nullptr);

    app.scenes().LoadScene("MainMenu");  // back from a match: a second catalogue comes
    app.Frame(0.02);
    EXPECT_EQ(menuBuilds, 2);
    // The second manager's Awake claims an instance already held, and its OnDestroy releases one
    // it does not hold; neither may dislodge the first.
    EXPECT_EQ(Manager::instance.get(), first);
    EXPECT_EQ(app.world().FindObjectsOfType<Manager>().size(), 1u);
}

TEST(Scenes, LoadDuringFrameHappensAtFrameEnd) {
    struct Loader : Component {
        void Update() override { app().scenes().LoadScene("B"); }
    };
    App app;
    App::Scope scope(app);
    app.scenes().Register("A", [](App&) { GameObject::Create("a")->AddComponent<Loader>(); });
    app.scenes().Register("B", [](App&) { GameObject::Create("b"); });
    app.scenes().LoadScene("A");
    app.time().timeScale = 2;
    app.Frame(0.1);
    EXPECT_EQ(app.scenes().activeScene(), "B");
    // The load comes after this frame's time has advanced, so the new level starts at 0; the next
    // frame adds 0.1 × 2 = 0.2, while unscaled time sums 0.1 + 0.1.
    EXPECT_EQ(app.time().timeSinceLevelLoad, 0);
    app.Frame(0.1);
    EXPECT_NEAR(app.time().timeSinceLevelLoad, 0.2, 1e-9);  // scaled
    EXPECT_NEAR(app.time().unscaledTime, 0.2, 1e-9);
}

TEST(Events, SubscribeAndUnsubscribeDuringDispatch) {
    Event<int> e;
    std::vector<std::string> calls;
    // Declared ahead of the first lambda, which captures it by reference and reads the id assigned
    // further down.
    Event<int>::Id second = 0;
    e.Subscribe([&](int) {
        calls.push_back("first");
        e.Unsubscribe(second);                                 // removed before its turn
        e.Subscribe([&](int) { calls.push_back("late"); });   // joins from the next dispatch
    });
    second = e.Subscribe([&](int) { calls.push_back("second"); });
    Event<int>::Id self = 0;
    self = e.Subscribe([&](int) {
        calls.push_back("self");
        e.Unsubscribe(self);
    });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
    calls.clear();
    // The "late" added by the first dispatch runs now; this dispatch adds another, which has to
    // wait for a third. Unsubscribing `second` again finds nothing and must do no harm.
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

}  // namespace
