/*
 * Converts the settings store's whole-number percentages to 0..1 factors and back. Getters and
 * setters share the names from Key and clamp at both ends, so a stored value outside 0..100 still
 * gives a factor within 0..1. Nothing is cached here: a volume is read from the store on each
 * call.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioCategory.h"
#include "engine/store/SettingsStore.h"

namespace engine {

namespace {
float Percent(const SettingsStore& store, const char* key) {
    return float(std::clamp(store.GetInt(key, 100), 0, 100)) / 100.0f;
}
// Rounds to the nearest percent, so a volume set is not always the exact volume read: 0.456 is
// stored as 46 and comes back as 0.46.
int ToPercent(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 100)); }
}  // namespace

const char* AudioMixer::Key(AudioCategory category) {
    switch (category) {
        case AudioCategory::Effects: return "audio_effects";
        case AudioCategory::Weapons: return "audio_weapons";
        case AudioCategory::Vehicles: return "audio_vehicles";
        case AudioCategory::Interface: return "audio_interface";
        case AudioCategory::Music: return "audio_music";
    }
    // Only a number cast to the enum without being one of its values gets here; it shares the
    // effects volume.
    return "audio_effects";
}

float AudioMixer::MasterVolume(const SettingsStore& store) { return Percent(store, kMasterKey); }
float AudioMixer::CategoryVolume(const SettingsStore& store, AudioCategory category) {
    return Percent(store, Key(category));
}
float AudioMixer::Volume(const SettingsStore& store, AudioCategory category) {
    return MasterVolume(store) * CategoryVolume(store, category);
}
void AudioMixer::SetMasterVolume(SettingsStore& store, float volume01) { store.SetInt(kMasterKey, ToPercent(volume01)); }
void AudioMixer::SetCategoryVolume(SettingsStore& store, AudioCategory category, float volume01) {
    store.SetInt(Key(category), ToPercent(volume01));
}

}  // namespace engine
