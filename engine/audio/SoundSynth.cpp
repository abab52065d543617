/*
 * Turns JSON patches into clips and keeps them in one process-wide bank. ParseSynthPatches checks
 * each sound and builds a SynthPatch; SoundSynth::Render mixes its layers as floats, normalises
 * them and converts to 16 bits. LoadedBank runs both on first use and files the clips by clip name
 * and by patch name. The SoundBank functions that touch the bank hold BankMutex throughout,
 * because LoadedBank and TheBank do no locking of their own.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Folds seed, name and variant into the seed of one clip's generator. Since the stream depends on
// nothing else, adding or reordering patches leaves the noise of the others unchanged.
uint64_t Mix(uint64_t seed, std::string_view name, int variant) {
    uint64_t h = 1469598103934665603ull ^ seed;
    for (char c : name) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return (h ^ uint64_t(variant + 1)) * 1099511628211ull;
}

// Loudness at time t: up to 1 over the attack, down to the sustain level over the decay, then
// held. With sustain 0.4, halfway through the decay gives 0.7.
float Envelope(const SynthLayer& l, float t, float length) {
    if (t < 0 || t >= length) return 0;
    float level;
    if (t < l.attackSeconds) level = t / std::max(1e-5f, l.attackSeconds);
    else if (t < l.attackSeconds + l.decaySeconds)
        level = 1 - (1 - l.sustainLevel) * ((t - l.attackSeconds) / std::max(1e-5f, l.decaySeconds));
    else level = l.sustainLevel;
    // The release is counted back from the end and multiplies whichever stage is under way, so
    // even a layer shorter than its attack and decay fades out. With length 0.3 and release 0.1, t
    // = 0.25 halves the level.
    const float untilEnd = length - t;
    if (untilEnd < l.releaseSeconds) level *= untilEnd / std::max(1e-5f, l.releaseSeconds);
    return level;
}

// Adds one layer to `out` without clearing it, so layers sum. Each sample goes through oscillator,
// lowpass, highpass, then envelope and tremolo.
void RenderLayer(const SynthLayer& l, float soundLength, float jitter, std::mt19937_64& rng, std::vector<float>& out) {
    const float rate = float(SoundSynth::kSampleRate);
    const size_t first = size_t(std::max(0.0f, l.startSeconds) * rate);
    const float length = l.lengthSeconds > 0 ? l.lengthSeconds : soundLength - l.startSeconds;
    // Must come before the count below: with `first` past the end, the unsigned subtraction would
    // wrap to a huge number.
    if (length <= 0 || first >= out.size()) return;
    // A layer that runs past the sound is cut at the buffer's end, while its sweep and envelope
    // still follow its full length.
    const size_t count = std::min(out.size() - first, size_t(length * rate));
    std::uniform_real_distribution<float> noise(-1, 1);
    const float f0 = l.frequencyHz * jitter;
    const float f1 = (l.frequencyEndHz > 0 ? l.frequencyEndHz : l.frequencyHz) * jitter;
    // Coefficients of the one-pole filters. A lowpass of 1000 Hz at 22050 Hz gives about 0.25, the
    // share of the gap to the input closed per sample; 1 lets the signal through when the filter
    // is off.
    const float lpA = l.lowpassHz > 0 ? 1 - std::exp(-kTwoPi * l.lowpassHz / rate) : 1;
    const float hpA = l.highpassHz > 0 ? std::exp(-kTwoPi * l.highpassHz / rate) : 0;
    float phase = 0, low = 0, highIn = 0, highOut = 0;
    for (size_t i = 0; i < count; ++i) {
        const float t = float(i) / rate;
        const float along = t / length;
        // Equal times give equal pitch ratios: a sweep from 880 to 220 Hz is at 440 halfway.
        float f = f1 == f0 ? f0 : f0 * std::pow(f1 / std::max(1e-3f, f0), along);
        if (l.vibratoHz > 0) f *= 1 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoHz * t);
        // Phase is accumulated rather than computed from t, so a sweep or vibrato bends the wave
        // without jumps. Dropping the whole part keeps it in 0..1, which the wave shapes below
        // expect and where floats stay precise.
        phase += f / rate;
        phase -= std::floor(phase);
        float s = 0;
        switch (l.wave) {
            case SynthLayer::Wave::Sine: s = std::sin(kTwoPi * phase); break;
            case SynthLayer::Wave::Square: s = phase < 0.5f ? 1.0f : -1.0f; break;
            case SynthLayer::Wave::Saw: s = 2 * phase - 1; break;
            case SynthLayer::Wave::Triangle: s = 1 - 4 * std::abs(phase - 0.5f); break;
            case SynthLayer::Wave::Noise: s = noise(rng); break;
        }
        low += lpA * (s - low);
        s = low;
        if (hpA > 0) {
            highOut = hpA * (highOut + s - highIn);
            highIn = s;
            s = highOut;
        }
        float g = l.gain * Envelope(l, t, length);
        // Tremolo only takes loudness away: depth 0.4 swings the gain between 1 and 0.6.
        if (l.tremoloHz > 0) g *= 1 - l.tremoloDepth * 0.5f * (1 + std::sin(kTwoPi * l.tremoloHz * t));
        out[first + i] += s * g;
    }
}

}  // namespace

// One generator serves the jitter and the noise of all layers in turn, so the order of layers in a
// patch is part of its sound.
std::shared_ptr<AudioClip> SoundSynth::Render(const SynthPatch& patch, uint64_t seed, int variant) {
    std::mt19937_64 rng(Mix(seed, patch.name, variant));
    std::uniform_real_distribution<float> unit(-1, 1);
    const size_t n = size_t(std::max(0.01f, patch.lengthSeconds) * kSampleRate);
    std::vector<float> mix(n, 0.0f);
    for (const SynthLayer& layer : patch.layers) {
        // Drawn even when pitchJitter is 0, so turning jitter on or off does not shift the random
        // numbers that follow. A jitter of 0.05 gives a factor between 0.95 and 1.05.
        const float jitter = 1 + layer.pitchJitter * unit(rng);
        RenderLayer(layer, patch.lengthSeconds, jitter, rng, mix);
    }
    if (patch.loop && n > 200) {
        // Blend the last 10% into the first so the loop has no click where it restarts.
        const size_t fade = n / 10;
        // At i = 0 the sample is wholly mix[n - fade], the one that followed the last sample kept,
        // so the wrap carries straight on. The clip ends up 10% shorter than the patch says: 22050
        // samples become 19845.
        for (size_t i = 0; i < fade; ++i) {
            const float k = float(i) / float(fade);
            mix[i] = mix[i] * k + mix[n - fade + i] * (1 - k);
        }
        mix.resize(n - fade);
    }
    float loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::abs(s));
    // A loudest sample of 2.0 with peak 0.8 gives 0.4. Layer gains therefore matter only relative
    // to each other. An all-silent mix gets 0 instead of a division by zero.
    const float scale = loudest > 0 ? std::clamp(patch.peak, 0.0f, 1.0f) / loudest : 0;
    auto clip = std::make_shared<AudioClip>();
    // A patch with a single variant keeps its bare name; otherwise variant 0 of "step" is
    // "step.0".
    clip->name = patch.variants > 1 || variant > 0 ? patch.name + "." + std::to_string(variant) : patch.name;
    clip->sampleRate = kSampleRate;
    clip->seamlessLoop = patch.loop;
    clip->samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        clip->samples[i] = int16_t(std::lround(std::clamp(mix[i] * scale, -1.0f, 1.0f) * 32767));
    return clip;
}

// Patches -------------------------------------------------------------------------------

namespace {

using nlohmann::json;

// Thrown by the readers below to give up on one sound; ParseSynthPatches catches it and goes on
// with the next.
struct Bad {
    std::string why;
};

// A missing key takes the fallback, but a key that is present with a wrong type or a negative
// value rejects the whole sound.
float Num(const json& o, const char* key, float fallback, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) throw Bad{where + "." + key + ": expected a number"};
    const float v = it->get<float>();
    if (!std::isfinite(v) || v < 0) throw Bad{where + "." + key + ": must be 0 or more"};
    return v;
}

SynthLayer::Wave WaveOf(const std::string& s, const std::string& where) {
    if (s == "sine") return SynthLayer::Wave::Sine;
    if (s == "square") return SynthLayer::Wave::Square;
    if (s == "saw") return SynthLayer::Wave::Saw;
    if (s == "triangle") return SynthLayer::Wave::Triangle;
    if (s == "noise") return SynthLayer::Wave::Noise;
    throw Bad{where + ".wave: unknown wave \"" + s + "\""};
}

SynthPatch ReadPatch(const std::string& name, const json& p) {
    if (!p.is_object()) throw Bad{name + ": expected an object"};
    SynthPatch patch;
    patch.name = name;
    // Read before the length, whose upper limit depends on it. A value that is not a boolean
    // counts as false.
    if (p.contains("loop")) patch.loop = p["loop"].is_boolean() && p["loop"].get<bool>();
    // A loop may be a tune (the menu's music); a sound effect is short.
    patch.lengthSeconds = Num(p, "length", 0.3f, name);
    if (patch.lengthSeconds < 0.01f || patch.lengthSeconds > (patch.loop ? 30 : 10))
        throw Bad{name + ".length: 0.01 to 10 seconds (a loop: up to 30)"};
    patch.peak = std::min(1.0f, Num(p, "peak", 0.8f, name));
    // Fractions are cut and the range is forced, not rejected: 2.9 gives 2, 0 gives 1 and 20 gives
    // 16.
    patch.variants = std::clamp(int(Num(p, "variants", 1, name)), 1, 16);
    auto layers = p.find("layers");
    if (layers == p.end() || !layers->is_array() || layers->empty()) throw Bad{name + ": needs a list of layers"};
    for (size_t i = 0; i < layers->size(); ++i) {
        const json& l = (*layers)[i];
        const std::string at = name + ".layers[" + std::to_string(i) + "]";
        if (!l.is_object()) throw Bad{at + ": expected an object"};
        SynthLayer layer;
        if (l.contains("wave")) {
            if (!l["wave"].is_string()) throw Bad{at + ".wave: expected a name"};
            layer.wave = WaveOf(l["wave"].get<std::string>(), at);
        }
        // Where the struct's own value is the fallback, the default lives in SynthLayer alone.
        layer.frequencyHz = Num(l, "freq", layer.frequencyHz, at);
        layer.frequencyEndHz = Num(l, "freqEnd", 0, at);
        layer.gain = Num(l, "gain", 1, at);
        layer.startSeconds = Num(l, "start", 0, at);
        layer.lengthSeconds = Num(l, "length", 0, at);
        layer.attackSeconds = Num(l, "attack", layer.attackSeconds, at);
        layer.decaySeconds = Num(l, "decay", layer.decaySeconds, at);
        layer.sustainLevel = std::min(1.0f, Num(l, "sustain", 0, at));
        layer.releaseSeconds = Num(l, "release", layer.releaseSeconds, at);
        layer.lowpassHz = Num(l, "lowpass", 0, at);
        layer.highpassHz = Num(l, "highpass", 0, at);
        layer.vibratoHz = Num(l, "vibrato", 0, at);
        layer.vibratoDepth = Num(l, "vibratoDepth", 0, at);
        layer.tremoloHz = Num(l, "tremolo", 0, at);
        layer.tremoloDepth = std::min(1.0f, Num(l, "tremoloDepth", 0, at));
        // The cap keeps the pitch factor within 0.5..1.5, so it cannot reach zero.
        layer.pitchJitter = std::min(0.5f, Num(l, "jitter", 0, at));
        // Tones above half the sample rate, 11025 Hz here, would fold back as lower ones.
        if (layer.frequencyHz > 11000 || layer.frequencyEndHz > 11000) throw Bad{at + ": frequency above 11 kHz"};
        patch.layers.push_back(layer);
    }
    return patch;
}

}  // namespace

SynthLoad ParseSynthPatches(std::string_view text) {
    SynthLoad out;
    // With exceptions off, broken JSON comes back as a discarded value, which the next line tests.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        out.errors.push_back("not a JSON object");
        return out;
    }
    // A seed that is missing, negative or fractional leaves the default of 1.
    if (auto seed = doc.find("seed"); seed != doc.end() && seed->is_number_unsigned()) out.seed = seed->get<uint64_t>();
    auto sounds = doc.find("sounds");
    if (sounds == doc.end() || !sounds->is_object()) {
        out.errors.push_back("missing \"sounds\"");
        return out;
    }
    for (auto it = sounds->begin(); it != sounds->end(); ++it) {
        try {
            out.patches.push_back(ReadPatch(it.key(), it.value()));
        } catch (const Bad& bad) {
            out.errors.push_back(bad.why + " (dropped)");
        } catch (const json::exception& e) {
            out.errors.push_back(it.key() + ": " + e.what() + " (dropped)");
        }
    }
    return out;
}

// The bank --------------------------------------------------------------------------------

namespace {

struct Bank {
    bool loaded = false;
    std::string error;
    // The transparent comparison lets Find look up a string_view without building a string. Both
    // maps point to the same clip objects.
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    std::map<std::string, std::vector<std::shared_ptr<const AudioClip>>, std::less<>> families;
};

std::mutex& BankMutex() {
    static std::mutex m;
    return m;
}
Bank& TheBank() {
    static Bank bank;
    return bank;
}

// The caller must hold BankMutex, also for as long as it uses the returned reference.
Bank& LoadedBank() {
    Bank& bank = TheBank();
    if (bank.loaded) return bank;
    // Set before the file is read, so a failed load is not tried and logged again at every lookup;
    // Clear resets it.
    bank.loaded = true;
    const std::string path = "sounds/synth.json";
    std::string text, error;
    if (!ReadTextFile(ContentPath(path), text, error)) {
        bank.error = error;
        LogError("audio: " + path + ": " + error + "; sounds are silent");
        return bank;
    }
    SynthLoad load = ParseSynthPatches(text);
    for (const std::string& e : load.errors) LogError("audio: " + path + ": " + e);
    // LoadError reports just the first problem; the log has them all.
    if (!load.errors.empty()) bank.error = load.errors.front();
    for (const SynthPatch& patch : load.patches) {
        auto& family = bank.families[patch.name];
        for (int v = 0; v < patch.variants; ++v) {
            std::shared_ptr<const AudioClip> clip = SoundSynth::Render(patch, load.seed, v);
            bank.clips[clip->name] = clip;
            family.push_back(clip);
        }
    }
    return bank;
}

// 4410 samples, 0.2 s. It must not be empty, since AudioSource ignores clips without samples.
std::shared_ptr<const AudioClip> Silence(std::string_view name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->samples.assign(size_t(SoundSynth::kSampleRate / 5), 0);
    return clip;
}

}  // namespace

// Tries the exact clip name first, then a patch name, which gives its first variant.
std::shared_ptr<const AudioClip> SoundBank::Find(std::string_view name) {
    std::lock_guard lock(BankMutex());
    Bank& bank = LoadedBank();
    if (auto it = bank.clips.find(name); it != bank.clips.end()) return it->second;
    if (auto it = bank.families.find(name); it != bank.families.end() && !it->second.empty()) return it->second.front();
    auto silent = Silence(name);
    LogWarning("audio: no sound \"" + std::string(name) + "\"; a silence stands in");
    // Kept so that the warning comes once per name and later calls share the clip. The name then
    // also appears in Names().
    bank.clips[std::string(name)] = silent;
    return silent;
}

// Returns a copy, which stays valid after the lock is released and after Clear. An unknown name
// gives an empty list, for which AnyOf returns null.
std::vector<std::shared_ptr<const AudioClip>> SoundBank::Family(std::string_view patchName) {
    std::lock_guard lock(BankMutex());
    Bank& bank = LoadedBank();
    if (auto it = bank.families.find(patchName); it != bank.families.end()) return it->second;
    return {};
}

std::vector<std::string> SoundBank::Names() {
    std::lock_guard lock(BankMutex());
    std::vector<std::string> names;
    for (const auto& [name, clip] : LoadedBank().clips) names.push_back(name);
    return names;
}

std::string SoundBank::LoadError() {
    std::lock_guard lock(BankMutex());
    return LoadedBank().error;
}

std::shared_ptr<const AudioClip> SoundBank::AnyOf(const std::vector<std::shared_ptr<const AudioClip>>& family) {
    if (family.empty()) return nullptr;
    // One generator per thread, so no lock is needed; the fixed seed makes each thread start with
    // the same sequence.
    thread_local std::minstd_rand pick(20261224u);
    return family[std::uniform_int_distribution<size_t>(0, family.size() - 1)(pick)];
}

// Clips already handed out live on through their shared pointers; the next lookup loads the file
// again.
void SoundBank::Clear() {
    std::lock_guard lock(BankMutex());
    TheBank() = Bank{};
}

}  // namespace engine
