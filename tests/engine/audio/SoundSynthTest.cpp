/*
 * Renders small hand-built patches and checks the samples that come out, then does the same for
 * the sounds the game ships. A patch goes straight into SoundSynth::Render with a seed and a
 * variant number, while SoundBank reads its patches from the content folder and reports trouble to
 * the log of the current App. The bank is reached through static calls and keeps what it loaded,
 * so its tests enter an App::Scope and call SoundBank::Clear before the first lookup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Noise and a falling tone, both with pitch jitter, give the seed and the variant number something
// to change.
SynthPatch Shot() {
    SynthPatch p;
    p.name = "shot";
    p.lengthSeconds = 0.3f;
    p.variants = 3;
    SynthLayer noise;
    noise.wave = SynthLayer::Wave::Noise;
    noise.lowpassHz = 3000;
    noise.pitchJitter = 0.1f;
    SynthLayer thump;
    thump.frequencyHz = 150;
    thump.frequencyEndHz = 50;
    thump.pitchJitter = 0.1f;
    p.layers = {noise, thump};
    return p;
}

// Takes the loudest sample as a share of full scale: 16384 gives about 0.5, and a clip without
// samples gives 0.
float Peak(const AudioClip& c) {
    int m = 0;
    for (int16_t s : c.samples) m = std::max(m, std::abs(int(s)));
    return float(m) / 32767;
}

TEST(SoundSynth, SameSeedSameSoundVariantsDiffer) {
    const auto a = SoundSynth::Render(Shot(), 5, 0);
    const auto again = SoundSynth::Render(Shot(), 5, 0);
    const auto other = SoundSynth::Render(Shot(), 5, 1);
    const auto reseeded = SoundSynth::Render(Shot(), 6, 0);
    EXPECT_EQ(a->samples, again->samples);
    EXPECT_NE(a->samples, other->samples);
    EXPECT_NE(a->samples, reseeded->samples);
    EXPECT_EQ(a->name, "shot.0");
    EXPECT_EQ(other->name, "shot.1");
    EXPECT_NEAR(a->lengthSeconds(), 0.3, 0.001);
    EXPECT_NEAR(Peak(*a), 0.8, 0.01);
}

TEST(SoundSynth, EnvelopeShapesTheSound) {
    SynthPatch p;
    p.name = "blip";
    p.lengthSeconds = 0.5f;
    SynthLayer tone;
    tone.frequencyHz = 440;
    // Attack ends at 0.1 s, decay at 0.2 s, and release takes the last 0.1 s, from 0.4 s on. The
    // windows below are placed by these times.
    tone.attackSeconds = 0.1f;
    tone.decaySeconds = 0.1f;
    tone.sustainLevel = 0.5f;
    tone.releaseSeconds = 0.1f;
    p.layers = {tone};
    const auto c = SoundSynth::Render(p, 1, 0);
    // Turns seconds into sample indices, so `to` must not pass the clip's length. Each window
    // spans several periods of the 440 Hz tone, so it catches a crest and not just a zero
    // crossing.
    auto window = [&](float from, float to) {
        int m = 0;
        for (size_t i = size_t(from * c->sampleRate); i < size_t(to * c->sampleRate); ++i)
            m = std::max(m, std::abs(int(c->samples[i])));
        return float(m) / 32767;
    };
    EXPECT_LT(window(0, 0.02f), 0.25f);             // rising
    EXPECT_NEAR(window(0.09f, 0.11f), 0.8f, 0.03f);  // the top of the attack is the peak
    EXPECT_NEAR(window(0.25f, 0.35f), 0.4f, 0.03f);  // sustain at half
    // A straight fall from 0.4 over 0.1 s leaves 0.04 at 0.49 s, just under the limit.
    EXPECT_LT(window(0.49f, 0.5f), 0.05f);          // released
}

TEST(SoundSynth, BadPatchesAreDroppedWithAReason) {
    const SynthLoad load = ParseSynthPatches(R"({"seed": 3, "sounds": {
        "good": {"length": 0.2, "layers": [{"wave": "sine", "freq": 300}]},
        "noLayers": {"length": 0.2},
        "badWave": {"layers": [{"wave": "kazoo"}]},
        "tooLong": {"length": 60, "layers": [{}]},
        "tooLongALoop": {"length": 31, "loop": true, "layers": [{}]},
        "negative": {"layers": [{"decay": -1}]},
        "shrill": {"layers": [{"freq": 20000}]}}})");
    EXPECT_EQ(load.seed, 3u);
    ASSERT_EQ(load.patches.size(), 1u);
    EXPECT_EQ(load.patches[0].name, "good");
    ASSERT_EQ(load.errors.size(), 6u);
    for (const char* reason : {"unknown wave \"kazoo\"", "needs a list of layers", "0.01 to 10 seconds",
                               "must be 0 or more", "above 11 kHz"}) {
        bool found = false;
        // A reason may turn up in any of the errors; the loop does not tie it to one sound.
        for (const std::string& e : load.errors) found |= e.find(reason) != std::string::npos;
        EXPECT_TRUE(found) << reason;
    }
    EXPECT_FALSE(ParseSynthPatches("[").errors.empty());
}

// The shipped patches: every sound the game plays exists, sounds, and stays under full scale.
TEST(SoundBank, ShippedSoundsAllRender) {
    App app;
    App::Scope scope(app);
    SoundBank::Clear();
    EXPECT_EQ(SoundBank::LoadError(), "");
    for (const char* name : {"footstep", "jump", "land", "death", "meds", "pickup_gun", "pickup_grenades",
                             "pickup_meds", "pickup_armor", "gunshot_pistol", "gunshot_rifle", "gunshot_shotgun",
                             "gunshot_sniper", "reload", "bolt", "dry_fire", "explosion", "engine_idle",
                             "engine_drive", "horn", "rotor"}) {
        const auto family = SoundBank::Family(name);
        ASSERT_FALSE(family.empty()) << name;
        for (const auto& clip : family) {
            EXPECT_GT(Peak(*clip), 0.1f) << clip->name;
            EXPECT_LE(Peak(*clip), 0.96f) << clip->name;
        }
    }
    EXPECT_EQ(SoundBank::Family("death").size(), 4u);
    EXPECT_TRUE(SoundBank::Find("engine_idle")->seamlessLoop);
    EXPECT_EQ(SoundBank::Find("footstep")->name, "footstep.0");
    EXPECT_TRUE(app.log().errors().empty());

    // An unknown name still yields a clip that has a length but is silent, so the caller gets no
    // null.
    const auto missing = SoundBank::Find("kazoo");
    EXPECT_GT(missing->lengthSeconds(), 0);
    EXPECT_EQ(Peak(*missing), 0);
    EXPECT_TRUE(app.log().Contains("no sound \"kazoo\""));
}

TEST(SoundBank, BrokenPatchFileLeavesSilenceAndOneErrorLine) {
    const fs::path dir = fs::temp_directory_path() / ("synth_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the bank looks for it.
    std::ofstream(dir / "sounds/synth.json") << R"({"sounds": {"jump": )";
    const char* previous = std::getenv("ARENA_CONTENT_DIR");
    // Copied because setenv may invalidate the pointer from getenv; afterwards `previous` only
    // tells whether the variable was set.
    const std::string saved = previous ? previous : "";
    setenv("ARENA_CONTENT_DIR", dir.c_str(), 1);
    {
        App app;
        App::Scope scope(app);
        SoundBank::Clear();
        const auto jump = SoundBank::Find("jump");
        EXPECT_EQ(Peak(*jump), 0);
        EXPECT_TRUE(app.log().Contains("audio: sounds/synth.json: not a JSON object"));
        EXPECT_EQ(app.log().errors().size(), 1u);
        // Drops the failed load, so that a later test does not find this silence in the bank.
        SoundBank::Clear();
    }
    if (previous) setenv("ARENA_CONTENT_DIR", saved.c_str(), 1);
    else unsetenv("ARENA_CONTENT_DIR");
    fs::remove_all(dir);
}

}  // namespace
