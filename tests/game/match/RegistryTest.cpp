#include <gtest/gtest.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/match/GameController.h"
#include "game/match/MatchPlayer.h"

using namespace game;

namespace {

// A player as the match sees one, with a view id of its own choosing.
class StandIn : public MatchPlayer {
public:
    int32_t id = 0;
    int32_t viewId() const override { return id; }
    int32_t ownerActor() const override { return id / 1000; }
    bool IsAlive() const override { return true; }
    void HandleFrag(MatchPlayer*) override {}
    void HandleKillAssist() override {}
    void HandleMyDeath() override {}
    void OnRestartMatch() override {}
};

class Registry : public ::testing::Test {
protected:
    engine::App app;
    engine::App::Scope scope{app};
    GameController* gc = app.world().Create("GameController")->AddComponent<GameController>();

    StandIn* Join(int32_t viewId) {
        auto* p = app.world().Create("Player")->AddComponent<StandIn>();
        p->id = viewId;
        gc->OnPlayerConnected(p);
        return p;
    }
};

// A character destroyed without a word (its object simply went) and a newcomer that takes
// its view id: what was handed out for the old one reads as empty, and the registry and
// its lookups know only the newcomer.
TEST_F(Registry, AHandleToAGoneCharacterIsNeverTheCharacterThatReusesItsViewId) {
    std::vector<PlayerRef> joined;
    GameController::PlayerJoined->Subscribe([&](const PlayerRef& p) { joined.push_back(p); });
    StandIn* first = Join(1001);
    Join(2001);
    gc->OurPlayer = first;
    ASSERT_EQ(joined.size(), 2u);
    const PlayerRef held = joined[0];
    ASSERT_EQ(held.get(), first);

    engine::GameObject::Destroy(&first->gameObject());
    app.Frame(0.02);  // freed at the frame's end
    EXPECT_FALSE(held);
    EXPECT_FALSE(gc->OurPlayer);
    EXPECT_EQ(gc->GetPlayerByPVID(1001), nullptr);
    EXPECT_EQ(gc->LivePlayers().size(), 1u);

    StandIn* newcomer = Join(1001);
    EXPECT_FALSE(held) << "the old handle stays empty, wherever the newcomer was put";
    EXPECT_EQ(gc->GetPlayerByPVID(1001), newcomer);
    EXPECT_EQ(gc->OtherPlayers.size(), 2u) << "the gone one's slot was dropped";
}

}  // namespace
