/*
 * Exercises three services that sit on top of plain object creation: templates, pools and tweens.
 * The fixture gives each test a fresh App, already current, with a "Zombie" template that the
 * template and pool tests build from; the tween tests use the fixture just for its App. Time moves
 * in calls to Frame, so the expected tween values can be worked out from the number of frames.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectPools.h"
#include "engine/core/Templates.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Awake of a template's component sees every component the template adds.
struct Body : Component {};
struct Brain : Component {
    bool sawBody = false;
    void Awake() override { sawBody = GetComponent<Body>() != nullptr; }
};

struct TemplateFixture : testing::Test {
    App app;
    // Declared after `app` so that it is built later and torn down earlier than the App it refers
    // to.
    App::Scope scope{app};
    void SetUp() override {
        app.templates().Register("Zombie", [](GameObject& o) {
            // Brain goes in before Body: were Awake to run as each component is added, it would
            // find no Body.
            o.AddComponent<Brain>();
            o.AddComponent<Body>();
        });
    }
};

TEST_F(TemplateFixture, InstantiateBuildsTheWholeObjectBeforeAwake) {
    GameObject* z = app.templates().Instantiate("Zombie", {1, 2, 3});
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->GetComponent<Brain>()->sawBody);
    EXPECT_EQ(z->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(app.templates().Instantiate("Dragon"), nullptr);
    EXPECT_TRUE(app.log().Contains("No template named 'Dragon'"));
}

TEST_F(TemplateFixture, PoolTakesReturnsAndGrows) {
    EXPECT_FALSE(app.pools().CreatePool("Dragon", 2));
    ASSERT_TRUE(app.pools().CreatePool("Zombie", 2));
    EXPECT_EQ(app.pools().CountInactive("Zombie"), 2);
    GameObject* a = app.pools().Take("Zombie", {5, 0, 0});
    GameObject* b = app.pools().Take("Zombie");
    GameObject* c = app.pools().Take("Zombie");  // the pool grows
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(app.pools().CountAll("Zombie"), 3);
    EXPECT_EQ(app.pools().CountActive("Zombie"), 3);
    EXPECT_TRUE(app.pools().Return(b));
    EXPECT_FALSE(b->activeSelf());
    // a and c are still out, so b is the one idle object and must be the one handed back.
    EXPECT_EQ(app.pools().Take("Zombie"), b);  // reused, not made anew
    GameObject* stranger = GameObject::Create("stranger");
    EXPECT_FALSE(app.pools().Return(stranger));
    // A pooled object destroyed directly has to leave the pool's count, which falls from 3 to 2
    // once the frame has ended.
    GameObject::Destroy(c);
    app.Frame(0.02);
    EXPECT_EQ(app.pools().CountAll("Zombie"), 2);
}

TEST_F(TemplateFixture, SequencesWithDelayJoinAndCompletion) {
    GameObject* o = GameObject::Create("badge");
    float opacity = 1;
    std::vector<std::string> steps;
    // Timeline in seconds: delay 0 to 0.2, scale 0.2 to 0.6 with position joined from 0.2 to 0.4,
    // callback at 0.6, interval 0.6 to 0.8, opacity 0.8 to 1.2, completion at 1.2.
    app.tweens().Play(o, Sequence()
                             .SetDelay(0.2)
                             .Append(Tween::Scale(o->transform(), {2, 2, 2}, 0.4))
                             .Join(Tween::Position(o->transform(), {0, 4, 0}, 0.2))
                             .AppendCallback([&] { steps.push_back("shown"); })
                             .AppendInterval(0.2)
                             .Append(Tween::Opacity([&] { return opacity; }, [&](float v) { opacity = v; }, 0, 0.4))
                             .OnComplete([&] { steps.push_back("done"); }));
    for (int i = 0; i < 4; ++i) app.Frame(0.1);  // 0.2 delay + half of the scale
    EXPECT_NEAR(o->transform().localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 4.0f, 1e-4f);  // joined step already done
    for (int i = 0; i < 4; ++i) app.Frame(0.1);  // t = 0.8: scale done, callback, into the interval
    EXPECT_EQ(steps, std::vector<std::string>{"shown"});
    EXPECT_NEAR(opacity, 1.0f, 1e-4f);
    for (int i = 0; i < 2; ++i) app.Frame(0.1);  // t = 1.0: half faded
    EXPECT_NEAR(opacity, 0.5f, 1e-3f);
    for (int i = 0; i < 2; ++i) app.Frame(0.1);
    EXPECT_NEAR(opacity, 0.0f, 1e-4f);
    EXPECT_EQ(steps, (std::vector<std::string>{"shown", "done"}));
    EXPECT_EQ(app.tweens().Count(), 0u);
}

TEST_F(TemplateFixture, TweenOfADestroyedObjectEndsSilently) {
    GameObject* o = GameObject::Create("shell");
    bool completed = false;
    app.tweens().Play(o, Sequence().Append(Tween::Scale(o->transform(), {0, 0, 0}, 1)).OnComplete([&] {
        completed = true;
    }));
    app.Frame(0.1);
    GameObject::Destroy(o);
    // Two more seconds, well past the sequence's one, so a completion that still fired would be
    // caught.
    for (int i = 0; i < 20; ++i) app.Frame(0.1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(app.tweens().Count(), 0u);
}

}  // namespace
