/*
 * Runs whole clients on the main menu and checks what the player meets there: quick-match buttons,
 * outgoing links, the guarding character and the music. Taps go through the fixture by element id,
 * while the world, the mixer and the log are examined inside h.As or through h.client. Joining a
 * room loads a match and ends the menu, so the music test leaves that step for last.
 */
#include "ScreensFixture.h"

#include <cmath>
#include <functional>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/economy/DataModel.h"
#include "game/match/RoomProps.h"
#include "game/ui/SystemBrowser.h"
#include "game/util/PlayerOptions.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIRoot.h"

using namespace game;

namespace {

using MainMenu = ScreensFixture;

TEST_F(MainMenu, AQuickMatchButtonConnectsAndJoinsWithoutAnotherTap) {
    const int c = AddClient();
    // The menu starts offline, so it is the button that has to bring up the connection.
    EXPECT_FALSE(h.client(c).session().client().connected());
    ASSERT_TRUE(Tap(c, "quick_CaptureFlag"));
    EXPECT_TRUE(Shown(c, "loading_text"));
    ASSERT_TRUE(Tap(c, "quick_TeamFight")) << "the button is still there under the overlay";
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(c); }));
    const net::Value& md = Room(c).props.at(RoomProps::kGameMode);
    EXPECT_EQ(*md.AsU8(), uint8_t(GameMode::CaptureFlag)) << "the second tap, while connecting, changed nothing";
    // Capture the flag's size; a quick team fight room would hold 12.
    EXPECT_EQ(Room(c).maxPlayers, 18);
    int creations = 0;
    // The log line marks each room creation, so a count of 1 shows that the second tap did not
    // start another.
    for (const std::string& line : h.client(c).app().log().lines()) creations += line == "CreateRoomWithSelectedParams";
    EXPECT_EQ(creations, 1);
}

TEST_F(MainMenu, LinksGoToTheBrowserOnlyAsHttpAddresses) {
    const int c = AddClient();
    ASSERT_TRUE(Tap(c, "privacy_policy"));
    std::string privacy;
    // Copies the address out, because the data model is reached as this client but the log is
    // searched outside.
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
    // OpenURL applies the rule itself, so a caller that skips IsOpenable is still turned down.
    h.As(c, [] { EXPECT_FALSE(SystemBrowser::OpenURL("file:///etc/passwd")); });
}

// The character in front of the menu stands guard: its menu layer plays at full weight and
// the guard's bent right forearm is on the joint, over whatever the gun layers hold.
TEST_F(MainMenu, TheMenuCharacterStandsGuard) {
    const int c = AddClient();
    // A few frames for the animator to pose the joints before they are read.
    h.Step(3);
    // A failed ASSERT leaves only this lambda, which is enough as all the checks that depend on it
    // are inside.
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
        // Points into the clip's own track list, so the clip has to stay held while the track is
        // in use.
        for (const engine::JointTrack& t : guard->tracks) forearm = t.joint == "LowerArmR" ? &t : forearm;
        ASSERT_NE(forearm, nullptr);
        // A depth-first search by name, null when nothing matches. It is a std::function because
        // the lambda calls itself.
        std::function<const engine::Transform*(const engine::Transform&)> find = [&](const engine::Transform& t) {
            if (t.gameObject().name() == "LowerArmR") return &t;
            for (const engine::Transform* child : t.children())
                if (const engine::Transform* found = find(*child)) return found;
            return static_cast<const engine::Transform*>(nullptr);
        };
        const engine::Transform* joint = find(player->transform());
        ASSERT_NE(joint, nullptr);
        const glm::quat expected = engine::AnimationClip::SampleRotation(*forearm, 0);
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // the limit, cos(0.5°), allows one degree. The absolute value is needed because q and -q
        // are the same rotation.
        EXPECT_GT(std::abs(glm::dot(joint->localRotation(), expected)), std::cos(glm::radians(1.0f) / 2))
            << "the forearm is not in the guard pose";
        // For a unit quaternion |w| is the cosine of half its angle. Staying under cos(15°), about
        // 0.966, means a turn of more than 30 degrees from rest, so an unbent guard clip cannot
        // pass.
        EXPECT_LT(std::abs(joint->localRotation().w), std::cos(glm::radians(30.0f) / 2)) << "and it is bent";
    });
}

// The menu plays its tune: one looping, unplaced voice in the music category, which the
// settings' music slider turns down; it goes with the menu when a match loads.
TEST_F(MainMenu, TheMenuPlaysItsMusicAtTheMusicVolumeUntilAMatchLoads) {
    const int c = AddClient();
    // Counts main looping voices over all the music sources, so a second speaker or a restarted
    // loop would show as 2.
    auto musicVoices = [&] {
        int n = 0;
        h.As(c, [&] {
            for (engine::AudioSource* s : engine::App::Get().world().FindObjectsOfType<engine::AudioSource>())
                if (s->category == engine::AudioCategory::Music)
                    for (const engine::AudioSource::Voice& v : s->voices()) n += v.main && v.looping;
        });
        return n;
    };
    EXPECT_EQ(musicVoices(), 1);
    h.As(c, [&] {
        engine::GameObject* speaker = engine::App::Get().world().Find("MenuMusic");
        ASSERT_NE(speaker, nullptr);
        auto* source = speaker->GetComponent<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        ASSERT_NE(source->clip, nullptr);
        EXPECT_EQ(source->clip->name, "menu_music");
        EXPECT_TRUE(source->clip->seamlessLoop);
        EXPECT_GT(source->clip->lengthSeconds(), 10) << "a tune, not a silence standing in";
        EXPECT_EQ(source->spatialBlend, 0);
    });
    h.Step(30);
    EXPECT_EQ(musicVoices(), 1) << "still one voice after a while: the loop does not pile up";

    ASSERT_TRUE(Tap(c, "settings"));
    h.Step();
    h.As(c, [&] {
        // The volume heard is the slider's value times the master volume, and it must follow the
        // slider at once.
        engine::UIRoot::Get().Find<engine::Slider>("music_volume")->SetValue(0.25f);
        EXPECT_FLOAT_EQ(engine::AudioMixer::Volume(engine::App::Get().store(), engine::AudioCategory::Music),
                        0.25f * engine::AudioMixer::MasterVolume(engine::App::Get().store()));
        // The mixer and the player's options must name the same stored setting, or the slider
        // would change one and the music follow the other.
        EXPECT_STREQ(engine::AudioMixer::Key(engine::AudioCategory::Music), PlayerOptions::kMusicVolumeKey);
    });

    // Back to the menu, where the quick-match button is.
    ASSERT_TRUE(Tap(c, "back"));
    h.Step();
    ASSERT_TRUE(Tap(c, "quick_TeamFight"));
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(c); }));
    // Being in the room can come before the menu scene is gone, so silence is awaited rather than
    // checked at once.
    ASSERT_TRUE(h.StepUntil([&] { return musicVoices() == 0; })) << "the tune goes with the menu";
}

}  // namespace
