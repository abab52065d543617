#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct Publisher : Component {
    Event<> Happened;
    std::vector<std::string>* gone = nullptr;
    ~Publisher() override { gone->push_back("publisher"); }
};

// Made after the publisher, listens to it without naming its lifetime.
struct Listener : Component {
    EventSubscriptions events;
    std::vector<std::string>* gone = nullptr;
    int heard = 0;
    void Awake() override { events.Add(GetComponent<Publisher>()->Happened, [this] { ++heard; }); }
    ~Listener() override { gone->push_back("listener"); }
};

// The parts made last go first, so a part leaves the events of those made before it while
// they still exist (the sanitizer build sees any read of a deleted event).
TEST(DestructionOrder, TheLastMadePartGoesFirst) {
    App app;
    App::Scope scope(app);
    std::vector<std::string> gone;
    GameObject* o = app.world().Create("character");
    o->AddComponent<Publisher>()->gone = &gone;
    auto* listener = o->AddComponent<Listener>();
    listener->gone = &gone;
    o->GetComponent<Publisher>()->Happened.Invoke();
    EXPECT_EQ(listener->heard, 1);
    app.world().Destroy(o);
    app.Frame(0.02);
    EXPECT_EQ(gone, (std::vector<std::string>{"listener", "publisher"}));
}

// A part on another object, made before the character, listens to the character's part and
// guards the subscription with the character object's handle (a HUD widget and our
// character, both going with the scene). The character was made last, so its parts go
// first; from then its handle reads empty, and the listener leaves no event that is gone.
struct Watcher : Component {
    Ref<GameObject> target;
    EventSubscriptions events;
    std::vector<std::string>* gone = nullptr;
    int heard = 0;
    void Follow(GameObject& o) {
        target = &o;
        events.Add(o.GetComponent<Publisher>()->Happened, [this] { ++heard; }, &o.lifeToken());
    }
    ~Watcher() override { gone->push_back(target ? "watcher saw its target" : "watcher"); }
};

TEST(DestructionOrder, HandleReadsEmptyOnceTheObjectsPartsAreGone) {
    App app;
    App::Scope scope(app);
    std::vector<std::string> gone;
    auto* watcher = app.world().Create("hud")->AddComponent<Watcher>();
    watcher->gone = &gone;
    GameObject* character = app.world().Create("character");
    character->AddComponent<Publisher>()->gone = &gone;
    watcher->Follow(*character);
    character->GetComponent<Publisher>()->Happened.Invoke();
    EXPECT_EQ(watcher->heard, 1);
    app.world().DestroyAllNow();
    EXPECT_EQ(gone, (std::vector<std::string>{"publisher", "watcher"}));
}

}  // namespace
