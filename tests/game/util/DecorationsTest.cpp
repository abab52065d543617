/*
 * Checks small scene helpers one at a time in a bare app: the blob shadow, turning and scrolling
 * objects, the frame rate meter and its display, the log listener and the audio clip lookup.
 * Components are added to fresh objects and moved on with Step, whose count and frame time decide
 * how much game time passes. The expected numbers are worked out from that time. The frame rate
 * meter needs no app and is fed frame times directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/UIRoot.h"
#include "game/util/AudioContainer.h"
#include "game/util/FPSLogger.h"
#include "game/util/FrameRateMeter.h"
#include "game/util/LogListener.h"
#include "game/util/RotateObjectSync.h"
#include "game/util/RotateObject.h"
#include "game/util/ShadowPlane.h"
#include "game/util/TextureTilingAnimator.h"
#include "tests/support/AppFixture.h"

using namespace game;

namespace {

using Decorations = AppFixture;

TEST_F(Decorations, BlobShadowLiesOnTheGroundOrHides) {
    auto* character = engine::GameObject::Create("character");
    auto* blob = engine::GameObject::Create("blob", character);
    auto* renderer = blob->AddComponent<engine::MeshRenderer>();
    blob->AddComponent<ShadowPlane>();
    character->transform().SetPosition({3, 1.5f, 4});
    blob->transform().SetLocalPosition({0, 0, 0});
    Step();
    EXPECT_TRUE(renderer->rendererEnabled);
    // With the ground at height 0, the shadow floats 0.02 above it and keeps the character's x,
    // whatever the character's own height of 1.5.
    EXPECT_NEAR(blob->transform().position().y, 0.02f, 1e-5);
    EXPECT_NEAR(blob->transform().position().x, 3, 1e-5);

    character->transform().SetPosition({3, 20, 4});  // jumped far above the ground
    Step();
    EXPECT_FALSE(renderer->rendererEnabled);

    // A physics cast can be plugged in: a slope under the character.
    *ShadowPlane::lineCast = [](glm::vec3 from, glm::vec3, int mask) -> std::optional<ShadowPlane::Hit> {
        // Answers only for layer 3, so the shadow can appear only if the component passes its own
        // shadowPlaneLayers on to the cast.
        if (mask != 1 << 3) return std::nullopt;
        // The hit is one unit below the character at 20, on a surface tilted by 45 degrees, in the
        // same place where the shadow was hidden a moment ago.
        return ShadowPlane::Hit{{from.x, 19, from.z}, glm::normalize(glm::vec3(1, 1, 0))};
    };
    blob->GetComponent<ShadowPlane>()->shadowPlaneLayers = 1 << 3;
    Step();
    EXPECT_TRUE(renderer->rendererEnabled);
    // The lift follows the surface normal and not straight up: 0.02 along (1, 1, 0) adds about
    // 0.014 to both x and y, giving (3.014, 19.014, 4).
    const glm::vec3 lifted = glm::vec3(3, 19, 4) + glm::normalize(glm::vec3(1, 1, 0)) * 0.02f;
    EXPECT_NEAR(glm::distance(blob->transform().position(), lifted), 0, 1e-4);
}

TEST_F(Decorations, MoversTurnAndScrollByFrameTime) {
    auto* coin = engine::GameObject::Create("coin");
    coin->transform().SetPosition({5, 1, 0});
    coin->AddComponent<RotateObjectSync>();  // 30 degrees a second
    auto* fan = engine::GameObject::Create("fan");
    auto* rotate = fan->AddComponent<RotateObject>();
    rotate->SetSpeed({0, 0, 90});
    auto* water = engine::GameObject::Create("water")->AddComponent<TextureTilingAnimator>();
    water->texOffsetSpeed = {0.5f, -0.25f};

    Step(50, 0.02);  // one second
    EXPECT_NEAR(coin->transform().eulerAngles().y, 30, 1e-2);
    // An exact comparison: turning must not write to the position at all, not even by a rounding
    // error.
    EXPECT_EQ(coin->transform().position(), glm::vec3(5, 1, 0)) << "turns about its own position";
    EXPECT_NEAR(fan->transform().localEulerAngles().z, 90, 1e-2);
    EXPECT_NEAR(water->offset.x, 0.5f, 1e-4);
    EXPECT_NEAR(water->offset.y, -0.25f, 1e-4);

    rotate->Stop();
    // Time passes while stopped, and none of it may be made up later: after restarting, 50 frames
    // add just 90 degrees, from 90 to 180.
    Step(10);
    EXPECT_NEAR(fan->transform().localEulerAngles().z, 90, 1e-2);
    rotate->StartRotating();
    Step(50);
    EXPECT_NEAR(fan->transform().localEulerAngles().z, 180, 1e-2);
}

TEST(FrameRateMeter, AveragesOverTheIntervalAndKeepsExtremes) {
    FrameRateMeter meter;
    int samples = 0;
    // Frame times that add up exactly: half a second at 64 fps, then at 16.
    for (int i = 0; i < 32; ++i) samples += meter.Tick(1, 1.0 / 64);
    // 32 frames of 1/64 s make exactly 0.5 s, which completes one interval. Powers of two have no
    // rounding error, so the interval ends on the last frame and not one later.
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(meter.currentFPS, 64);
    // 4 frames of 1/16 s and 16 of 1/64 s are 0.25 s each, together one more interval. The result
    // averages the rates of single frames; 20 frames over 0.5 s would give 40 instead.
    for (int i = 0; i < 4; ++i) meter.Tick(1, 1.0 / 16);
    for (int i = 0; i < 16; ++i) meter.Tick(1, 1.0 / 64);  // mixed: (4*16 + 16*64) / 20 = 54.4
    EXPECT_EQ(meter.currentFPS, 54) << "rounded down";
    // The time scale multiplies the rate, 0.5 * 16 = 8, but not the interval: 8 frames of 1/16 s
    // still fill the half second.
    for (int i = 0; i < 8; ++i) meter.Tick(0.5, 1.0 / 16);  // slow motion halves the reading
    EXPECT_EQ(meter.currentFPS, 8);
    EXPECT_EQ(meter.minFPS, 8);
    EXPECT_EQ(meter.maxFPS, 64);
    // A zero frame time would mean dividing by zero, and a NaN would spoil the running sum for
    // good, so neither counts as a sample.
    EXPECT_FALSE(meter.Tick(1, 0)) << "a zero-length frame is skipped";
    EXPECT_FALSE(meter.Tick(1, NAN));
}

TEST_F(Decorations, FPSLoggerShowsRateAndPingOnlyInDevelopmentBuilds) {
    auto* logger = engine::GameObject::Create("fps")->AddComponent<FPSLogger>(true);
    // The ping comes from a function the test supplies, so no connection is needed.
    logger->roundTripMs = [] { return 42; };
    Step(30, 1.0 / 50);
    ASSERT_NE(logger->fpsLabel(), nullptr);
    EXPECT_EQ(logger->fpsLabel()->text(), "F: 50");
    EXPECT_EQ(logger->pingLabel()->text(), "P: 42");
    EXPECT_FLOAT_EQ(logger->pingLabel()->label().fontSize, 45);
    const engine::UIRect column = engine::UIRoot::Of(app).Find("fps_logger")->rect();
    // The column's place scales with the screen height: 720 * 0.525 = 378.
    EXPECT_FLOAT_EQ(column.y, 720 * 0.525f);
    EXPECT_FLOAT_EQ(column.width, 230);

    auto* release = engine::GameObject::Create("release")->AddComponent<FPSLogger>(false);
    // Without the development flag the component switches itself off and builds no labels, so
    // callers must expect null from fpsLabel.
    EXPECT_FALSE(release->enabled());
    EXPECT_EQ(release->fpsLabel(), nullptr);

    // The column lives in the UI tree and not under the logger's object, so destroying the logger
    // has to remove it as well.
    engine::GameObject::Destroy(&logger->gameObject());
    Step();
    EXPECT_EQ(engine::UIRoot::Of(app).Find("fps_logger"), nullptr);
}

TEST_F(Decorations, LogListenerCollectsWhileEnabled) {
    // A small limit lets four lines overflow the app's log within a single frame.
    app.log().SetMaxLines(3);
    // Written before the listener exists, so it must not show up in the text collected below.
    engine::LogDebug("before");
    auto* screen = engine::UIRoot::Of(app).root().Add<engine::Label>("log");
    auto* listener = engine::GameObject::Create("log")->AddComponent<LogListener>();
    listener->log = screen;
    engine::LogDebug("Connecting");
    engine::LogWarning("JoinedLobby ");
    Step();
    // Each line is added with a newline in front, so the text starts with one. Trailing spaces are
    // kept, and output holds just the latest line.
    EXPECT_EQ(listener->logStr, "\nConnecting\nJoinedLobby ");
    EXPECT_EQ(listener->output, "JoinedLobby ");
    EXPECT_EQ(screen->text, listener->logStr);

    // More lines than the App's log keeps arrive in one frame: the kept ones are read.
    for (const char* line : {"a", "b", "c", "d"}) engine::LogDebug(line);
    Step();
    // The log keeps three lines, so "a" was pushed out by "d" before the listener read it. The
    // listener's own text is not cut to that limit and still has the earlier lines.
    EXPECT_EQ(listener->logStr, "\nConnecting\nJoinedLobby \nb\nc\nd");
    // Then, with the log full, each new line still comes once.
    engine::LogDebug("e");
    Step();
    // A second frame with nothing new must not add "e" again. With the log full its length stays
    // at 3, so the length alone cannot tell whether a line is new.
    Step();
    EXPECT_EQ(listener->output, "e");
    EXPECT_EQ(listener->logStr, "\nConnecting\nJoinedLobby \nb\nc\nd\ne");

    listener->CleanLog();
    // Cleaning empties the label at once, without waiting for a frame.
    EXPECT_EQ(screen->text, "");
    // Lines logged while disabled are lost to the listener and not held back: only "heard" arrives
    // after it is enabled again.
    listener->SetEnabled(false);
    engine::LogDebug("unheard");
    Step();
    listener->SetEnabled(true);
    engine::LogDebug("heard");
    Step();
    EXPECT_EQ(listener->logStr, "\nheard");
}

TEST_F(Decorations, AudioContainerLooksUpClipsAndStaysSingle) {
    auto* first = engine::GameObject::Create("audio")->AddComponent<AudioContainer>();
    first->MuscleSoundsPack = SoundsPack{.engineStart = "muscle_start", .engineIdle = "muscle_idle", .brake = ""};
    // The gradation is an index into this list, so with two entries 0 and 1 are valid, while 2 and
    // -1 give an empty clip name.
    first->HitSounds = {"hit_soft", "hit_hard"};
    struct Case {
        CarSoundFamily family;
        SoundID id;
        int gradation;
        const char* clip;
    };
    const Case cases[] = {
        {CarSoundFamily::Muscle, SoundID::EngineStart, 0, "muscle_start"},
        {CarSoundFamily::Muscle, SoundID::EngineIdle, 0, "muscle_idle"},
        {CarSoundFamily::Muscle, SoundID::Brake, 0, ""},          // no clip in the pack
        {CarSoundFamily::Classic, SoundID::EngineStart, 0, ""},   // no pack
        {CarSoundFamily(9), SoundID::EngineStart, 0, ""},         // unknown family
        {CarSoundFamily::Muscle, SoundID(42), 0, ""},             // unknown sound
        {CarSoundFamily::Truck, SoundID::Hit, 1, "hit_hard"},     // hits whatever the family
        {CarSoundFamily(9), SoundID::Hit, 0, "hit_soft"},
        {CarSoundFamily::Muscle, SoundID::Hit, 2, ""},
        {CarSoundFamily::Muscle, SoundID::Hit, -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first->GetAudioClip(c.family, c.id, c.gradation), c.clip) << int(c.family) << "/" << int(c.id);

    // A Ref turns false once its object is destroyed, where a plain pointer would be left
    // dangling.
    engine::Ref<engine::GameObject> second(engine::GameObject::Create("audio again"));
    second->AddComponent<AudioContainer>();
    Step();
    EXPECT_FALSE(second) << "the second copy removes itself";
    // The first container stays the shared instance; the later copy neither replaces it nor clears
    // it on its way out.
    EXPECT_EQ(AudioContainer::instance.get(), first);
}

}  // namespace
