/*
 * Pins down the order in which a component receives its callbacks as objects are created, enabled,
 * disabled and destroyed. Each table row builds a small scene of Probes that write to one journal,
 * runs a frame or two and compares the whole journal with the expected list, so an extra callback
 * fails as surely as a missing one. Hooks on the Probes make changes in the middle of a frame. The
 * separate tests at the end cover when destroyed objects vanish and how elapsed time turns into
 * fixed steps.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"
#include "engine/core/App.h"
#include "engine/core/World.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

struct LifecycleCase {
    const char* name;
    // Builds the scene; runs with the App current, before the first frame.
    std::function<void(App&, Journal&)> setup;
    int frames;
    Journal expected;
};

// GoogleTest finds this by its name and argument type and prints the row's title in a failure,
// where it would otherwise dump raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

// Frames of 1/50 s: exactly one physics step each.
constexpr double kStep = 0.02;

Probe* AddProbe(App& app, Journal& j, const std::string& name) {
    return app.world().Create(name)->AddComponent<Probe>(j, name);
}

const LifecycleCase kCases[] = {
    {"creation runs awake, enable, start, then the frame callbacks",
     [](App& app, Journal& j) { AddProbe(app, j, "a"); },
     1,
     {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},

    {"destroy during update: no more callbacks, disable and destroy at the frame's end",
     [](App& app, Journal& j) {
         // Objects are called in creation order, so b still gets its Update after a's in the same
         // frame; a misses LateUpdate, and its OnDisable and OnDestroy follow b's LateUpdate.
         Probe* a = AddProbe(app, j, "a");
         AddProbe(app, j, "b");
         a->onUpdate = [](Probe& self) { self.gameObject().world().Destroy(&self.gameObject()); };
     },
     2,
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.FixedUpdate",
      "b.FixedUpdate", "a.Update", "b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy",
      "b.FixedUpdate", "b.Update", "b.LateUpdate"}},

    {"created during update: starts before its first update, next frame",
     [](App& app, Journal& j) {
         // c gets Awake and OnEnable inside a's Update, but no Update or LateUpdate until its
         // Start has run in frame 2.
         Probe* a = AddProbe(app, j, "a");
         a->onUpdate = [&app, &j](Probe& self) {
             if (app.time().frameCount == 1) AddProbe(app, j, "c");
             self.onUpdate = nullptr;
         };
     },
     2,
     {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "c.Awake", "c.OnEnable",
      "a.LateUpdate", "c.Start", "a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update",
      "a.LateUpdate", "c.LateUpdate"}},

    {"disabled before the first frame: awake only; start waits for enable",
     [](App& app, Journal& j) {
         // The Probe is added enabled, so Awake and OnEnable have already run when
         // SetEnabled(false) adds OnDisable. Start is still owed and comes in frame 2, after b's
         // Update has enabled the Probe again.
         Probe* a = AddProbe(app, j, "a");
         a->SetEnabled(false);
         Probe* b = AddProbe(app, j, "b");
         b->onUpdate = [a](Probe& self) {
             a->SetEnabled(true);
             // Cleared last, since this destroys the closure that holds `a`.
             self.onUpdate = nullptr;
         };
     },
     2,
     {"a.Awake", "a.OnEnable", "a.OnDisable", "b.Awake", "b.OnEnable", "b.Start", "b.FixedUpdate",
      "b.Update", "a.OnEnable", "b.LateUpdate", "a.Start", "a.FixedUpdate", "b.FixedUpdate",
      "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},

    {"an inactive object awakes only when first activated",
     [](App& app, Journal& j) {
         GameObject* o = app.world().Create("a");
         // Deactivated before the Probe is added; the other way round, Awake would run during the
         // setup.
         o->SetActive(false);
         o->AddComponent<Probe>(j, "a");
         AddProbe(app, j, "b")->onUpdate = [o](Probe& self) {
             o->SetActive(true);
             self.onUpdate = nullptr;
         };
     },
     1,
     {"b.Awake", "b.OnEnable", "b.Start", "b.FixedUpdate", "b.Update", "a.Awake", "a.OnEnable",
      "b.LateUpdate"}},

    {"deactivating a parent disables its children's components",
     [](App& app, Journal& j) {
         GameObject* parent = app.world().Create("p");
         GameObject* child = app.world().Create("c", parent);
         child->AddComponent<Probe>(j, "c");
         // b's Start runs after c's, so c has started when its parent goes inactive; OnDisable
         // follows at once and c gets no FixedUpdate in that same frame.
         AddProbe(app, j, "b")->onStart = [parent](Probe&) { parent->SetActive(false); };
     },
     1,
     {"c.Awake", "c.OnEnable", "b.Awake", "b.OnEnable", "c.Start", "b.Start", "c.OnDisable",
      "b.FixedUpdate", "b.Update", "b.LateUpdate"}},

    {"destroying a parent destroys its children",
     [](App& app, Journal& j) {
         GameObject* parent = app.world().Create("p");
         parent->AddComponent<Probe>(j, "p");
         app.world().Create("c", parent)->AddComponent<Probe>(j, "c");
         // Destroyed before the first frame, so neither object ever starts. Both are disabled
         // before either gets OnDestroy, the parent first in each round.
         app.world().Destroy(parent);
     },
     1,
     {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "c.OnDisable", "p.OnDestroy",
      "c.OnDestroy"}},

    {"an object destroyed from another's OnDestroy gets its own disable and destroy, then goes",
     [](App& app, Journal& j) {
         Probe* a = AddProbe(app, j, "a");
         GameObject* b = app.world().Create("b");
         b->AddComponent<Probe>(j, "b");
         // b lives through a full frame first. The request to remove it comes while the frame's
         // end is already destroying a, and b must still go in that same frame.
         a->onDestroy = [b](Probe& self) { self.gameObject().world().Destroy(b); };
         app.world().Destroy(&a->gameObject());
     },
     1,
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "b.Start", "b.FixedUpdate", "b.Update",
      "b.LateUpdate", "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}},
};

class Lifecycle : public testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallsInOrder) {
    const LifecycleCase& c = GetParam();
    Journal journal;  // outlives the App, whose shutdown still writes to it
    App app;
    {
        App::Scope scope(app);
        c.setup(app, journal);
    }
    // The journal is compared while the App is still alive, so callbacks from its shutdown are not
    // part of the expected list.
    for (int i = 0; i < c.frames; ++i) app.Frame(kStep);
    EXPECT_EQ(journal, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Engine, Lifecycle, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LifecycleCase>& info) {
                             // Test names may hold letters, digits and underscores but no spaces,
                             // so the index is used instead of the row's title.
                             return "case" + std::to_string(info.index);
                         });

TEST(Lifecycle, DestroyedObjectIsGoneAtFrameEndAndRefsEmpty) {
    App app;
    App::Scope scope(app);
    GameObject* o = GameObject::Create("thing");
    Ref<GameObject> ref(o);
    GameObject::Destroy(o);
    EXPECT_TRUE(ref);  // deferred: the object lives until the frame's end...
    EXPECT_EQ(GameObject::Find("thing"), nullptr);  // ...but is no longer found
    app.Frame(kStep);
    // From here on `o` points at a deleted object; the Ref is the handle that may still be asked.
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("thing"), nullptr);
}

TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
    App app;
    App::Scope scope(app);
    Ref<GameObject> ref(GameObject::Create("shell"));
    GameObject::Destroy(ref.get(), 0.5);
    // 24 × 0.02 = 0.48 s, just short of the 0.5 s delay; the next frame reaches it.
    for (int i = 0; i < 24; ++i) app.Frame(kStep);
    EXPECT_TRUE(ref);
    app.Frame(kStep);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, FixedStepsFollowElapsedTime) {
    Journal journal;  // outlives the App, whose shutdown still writes to it
    App app;
    {
        App::Scope scope(app);
        AddProbe(app, journal, "a");
    }
    app.Frame(0.05);  // two and a half steps: two now, the half carries over
    // 0.01 s carried over plus 0.03 s gives 0.04 s, two more steps and four in all; without the
    // carry there would be three.
    app.Frame(0.03);
    auto steps = std::count(journal.begin(), journal.end(), "a.FixedUpdate");
    EXPECT_EQ(steps, 4);
}

}  // namespace
