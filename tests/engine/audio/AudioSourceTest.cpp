/*
 * Checks how long sounds last on a source and how loud the mixer makes them. Voices age as the app
 * runs frames, so the source tests start sounds, step time with Wait and look at isPlaying and the
 * list of voices. The mixer test needs no frames: it writes volumes into an in-memory store and
 * reads the product back.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioCategory.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

// Length comes from the number of samples: seconds times the clip's own sample rate.
std::shared_ptr<const AudioClip> Tone(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->samples.assign(size_t(seconds * clip->sampleRate), 1000);
    return clip;
}

class AudioSources : public ::testing::Test {
protected:
    AudioSources() : scope_(app) {
        source = app.world().Create("speaker")->AddComponent<AudioSource>();
        // Half a second long; the times in the tests below are chosen around this length.
        source->clip = Tone(0.5);
    }
    void Wait(double seconds) {
        // The tiny margin keeps rounding from adding an extra frame when the sum lands near the
        // target.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) app.Frame(0.05);
    }
    App app;
    App::Scope scope_;
    AudioSource* source = nullptr;
};

TEST_F(AudioSources, PlayLastsTheClipAndOneShotsLayOver) {
    source->Play();
    source->PlayOneShot(Tone(1.0), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    // One voice for the clip and one for the one-shot, which does not replace it.
    EXPECT_EQ(source->voices().size(), 2u);
    Wait(0.45);
    EXPECT_TRUE(source->isPlaying());
    Wait(0.1);
    // At 0.55 s the clip is over. isPlaying speaks for the clip alone, so it is false although the
    // one-shot still sounds.
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(source->voices().size(), 1u) << "the one-shot goes on";
    EXPECT_FLOAT_EQ(source->voices()[0].volume, 0.5f);
    Wait(0.5);
    EXPECT_TRUE(source->voices().empty());
}

// Switched off while looping, the clip finishes the cycle under way and ends.
TEST_F(AudioSources, LoopSwitchedOffEndsTheCycle) {
    source->loop = true;
    source->Play();
    // With cycles of 0.5 s, 1.2 s lies in the third, which runs from 1.0 to 1.5.
    Wait(1.2);
    EXPECT_TRUE(source->isPlaying());
    source->loop = false;
    EXPECT_TRUE(source->isPlaying());
    Wait(0.25);  // 1.45 s: inside the third cycle
    EXPECT_TRUE(source->isPlaying());
    Wait(0.1);  // 1.55 s: that cycle ended at 1.5
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSources, StopAndDisableSilence) {
    source->Play();
    source->PlayOneShot(Tone(1.0));
    source->Stop();
    // Stop ends the one-shots as well as the clip.
    EXPECT_TRUE(source->voices().empty());
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // a disabled source stays silent
    EXPECT_TRUE(source->voices().empty());
    source->SetEnabled(true);
    source->clip = nullptr;
    // Without a clip Play starts nothing, even on an enabled source.
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSources, ClipAtPointGoesWhenItEnds) {
    PlayClipAtPoint(Tone(0.3), {1, 2, 3});
    auto sources = app.world().FindObjectsOfType<AudioSource>();
    // The sound gets an object of its own, listed after the fixture's speaker; index 1 below
    // relies on that.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1]->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(sources[1]->voices().size(), 1u);
    // Longer than the 0.3 s clip, so the extra object has been removed and only the speaker is
    // left.
    Wait(0.5);
    EXPECT_EQ(app.world().FindObjectsOfType<AudioSource>().size(), 1u);
}

TEST(AudioMixer, MasterTimesCategoryFromTheStore) {
    App app;
    SettingsStore store = SettingsStore::InMemory(app.log());
    // An empty store means full volume.
    EXPECT_FLOAT_EQ(AudioMixer::Volume(store, AudioCategory::Weapons), 1);
    AudioMixer::SetMasterVolume(store, 0.5f);
    AudioMixer::SetCategoryVolume(store, AudioCategory::Weapons, 0.4f);
    // Master times category: 0.5 * 0.4 = 0.2. Vehicles has no value of its own, so it gets the
    // master's 0.5.
    EXPECT_FLOAT_EQ(AudioMixer::Volume(store, AudioCategory::Weapons), 0.2f);
    EXPECT_FLOAT_EQ(AudioMixer::Volume(store, AudioCategory::Vehicles), 0.5f);
    // Volumes are stored as whole percentages.
    EXPECT_EQ(store.GetInt("audio_weapons"), 40);
    store.SetInt("audio_interface", 250);  // out of range on disk: clamped
    EXPECT_FLOAT_EQ(AudioMixer::CategoryVolume(store, AudioCategory::Interface), 1);
    // Below zero counts as zero, and a silent master silences each category whatever its own
    // value.
    store.SetInt("audio_master", -3);
    EXPECT_FLOAT_EQ(AudioMixer::Volume(store, AudioCategory::Effects), 0);
    // Writing clamps too: 7 is cut to 1 and stored as 100.
    AudioMixer::SetMasterVolume(store, 7);
    EXPECT_EQ(store.GetInt("audio_master"), 100);
}

}  // namespace
