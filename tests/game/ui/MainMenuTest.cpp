#include "ScreensFixture.h"

#include <cmath>
#include <functional>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/economy/DataModel.h"
#include "game/match/RoomProps.h"
#include "game/ui/SystemBrowser.h"

using namespace game;

namespace {

using MainMenu = ScreensFixture;

TEST_F(MainMenu, AQuickMatchButtonConnectsAndJoinsWithoutAnotherTap) {
    const int c = AddClient();
    EXPECT_FALSE(h.client(c).session().client().connected());
    ASSERT_TRUE(Tap(c, "quick_CaptureFlag"));
    EXPECT_TRUE(Shown(c, "loading_text"));
    ASSERT_TRUE(Tap(c, "quick_TeamFight")) << "the button is still there under the overlay";
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(c); }));
    const net::Value& md = Room(c).props.at(RoomProps::kGameMode);
    EXPECT_EQ(*md.AsU8(), uint8_t(GameMode::CaptureFlag)) << "the second tap, while connecting, changed nothing";
    EXPECT_EQ(Room(c).maxPlayers, 18);
    int creations = 0;
    for (const std::string& line : h.client(c).app().log().lines()) creations += line == "CreateRoomWithSelectedParams";
    EXPECT_EQ(creations, 1);
}

TEST_F(MainMenu, LinksGoToTheBrowserOnlyAsHttpAddresses) {
    const int c = AddClient();
    ASSERT_TRUE(Tap(c, "privacy_policy"));
    std::string privacy;
    h.As(c, [&] { privacy = DataModel::instance.get()->privacyPolicyUrl; });
    EXPECT_TRUE(h.client(c).app().log().Contains("OpenURL " + privacy)) << "headless: the address is only logged";

    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://arena.example.org/privacy", true},
        {"HTTP://arena.example.org", true},
        {"http://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://a.example/x y", false},
        {"https://a.example/\n--new-window", false},
        {"", false},
    };
    for (const Case& k : cases) EXPECT_EQ(SystemBrowser::IsOpenable(k.url), k.openable) << k.url;
    h.As(c, [] { EXPECT_FALSE(SystemBrowser::OpenURL("file:///etc/passwd")); });
}

// The character in front of the menu stands guard: its menu layer plays at full weight and
// the guard's bent right forearm is on the joint, over whatever the gun layers hold.
TEST_F(MainMenu, TheMenuCharacterStandsGuard) {
    const int c = AddClient();
    h.Step(3);
    h.As(c, [&] {
        engine::GameObject* player = engine::App::Get().world().Find("MenuPlayer");
        ASSERT_NE(player, nullptr);
        engine::Animator* animator = player->GetComponentInChildren<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        const int layer = animator->GetLayerIndex("MenuLayer");
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(layer), 1);
        EXPECT_EQ(animator->CurrentStateName(layer), "Guard");

        const auto guard = engine::AnimationLibrary::Clip("anim/clips/MenuGuard.json");
        const engine::JointTrack* forearm = nullptr;
        for (const engine::JointTrack& t : guard->tracks) forearm = t.joint == "LowerArmR" ? &t : forearm;
        ASSERT_NE(forearm, nullptr);
        std::function<const engine::Transform*(const engine::Transform&)> find = [&](const engine::Transform& t) {
            if (t.gameObject().name() == "LowerArmR") return &t;
            for (const engine::Transform* child : t.children())
                if (const engine::Transform* found = find(*child)) return found;
            return static_cast<const engine::Transform*>(nullptr);
        };
        const engine::Transform* joint = find(player->transform());
        ASSERT_NE(joint, nullptr);
        const glm::quat expected = engine::AnimationClip::SampleRotation(*forearm, 0);
        EXPECT_GT(std::abs(glm::dot(joint->localRotation(), expected)), std::cos(glm::radians(1.0f) / 2))
            << "the forearm is not in the guard pose";
        EXPECT_LT(std::abs(joint->localRotation().w), std::cos(glm::radians(30.0f) / 2)) << "and it is bent";
    });
}

}  // namespace
