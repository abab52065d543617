#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// A small seeded synthesiser: each sound is a few layers of an oscillator or noise, each
// with its own pitch sweep, attack-decay-sustain-release envelope, filters and wobble,
// mixed, normalised to a peak and rendered to 16-bit samples. The same patch and seed give
// the same samples, so every client hears the same game.
struct SynthLayer {
    enum class Wave { Sine, Square, Saw, Triangle, Noise };
    Wave wave = Wave::Sine;
    float frequencyHz = 440;
    float frequencyEndHz = 0;  // 0: no sweep (exponential sweep over the layer otherwise)
    float gain = 1;
    float startSeconds = 0;
    float lengthSeconds = 0;  // 0: to the end of the sound
    float attackSeconds = 0.005f;
    float decaySeconds = 0.1f;
    float sustainLevel = 0;
    float releaseSeconds = 0.02f;
    float lowpassHz = 0;   // 0: off; one pole
    float highpassHz = 0;  // 0: off; one pole
    float vibratoHz = 0;   // pitch wobble
    float vibratoDepth = 0;  // fraction of the pitch
    float tremoloHz = 0;   // loudness wobble
    float tremoloDepth = 0;  // 0..1
    float pitchJitter = 0;   // each variant's pitch differs by up to this fraction
};

struct SynthPatch {
    std::string name;
    float lengthSeconds = 0.3f;
    float peak = 0.8f;  // loudest sample after normalising, 0..1
    int variants = 1;
    bool loop = false;  // a hum to be looped: its ends are blended so they meet
    std::vector<SynthLayer> layers;
};

class SoundSynth {
public:
    static constexpr int kSampleRate = 22050;
    // Renders one variant of a patch; `seed` and `variant` fix the noise and the jitter.
    static std::shared_ptr<AudioClip> Render(const SynthPatch& patch, uint64_t seed, int variant);
};

// The game's sounds, rendered from the patches of content/sounds/synth.json the first time
// one is asked for, and kept for the process. Variants of a patch "footstep" are the clips
// "footstep.0", "footstep.1", … ; Find("footstep") gives the first.
class SoundBank {
public:
    static std::shared_ptr<const AudioClip> Find(std::string_view name);
    static std::vector<std::shared_ptr<const AudioClip>> Family(std::string_view patchName);
    // One of a family's variants at random, from a generator of the sound's own: which
    // footstep sounds never moves the game's random numbers (zombies, spawns, loot).
    static std::shared_ptr<const AudioClip> AnyOf(const std::vector<std::shared_ptr<const AudioClip>>& family);
    static std::vector<std::string> Names();  // every clip, sorted
    // A broken or missing patch file is one error line; every sound then is a short silence.
    static std::string LoadError();
    static void Clear();  // forget the bank (tests that change the patch file)
};

struct SynthLoad {
    uint64_t seed = 1;
    std::vector<SynthPatch> patches;
    std::vector<std::string> errors;  // a bad patch is dropped with its reason
};
SynthLoad ParseSynthPatches(std::string_view json);

}  // namespace engine
