#pragma once
#include <string_view>

namespace engine {

class SettingsStore;

// What a sound belongs to, for the player's volume of each kind.
enum class AudioCategory { Effects, Weapons, Vehicles, Interface, Music };
constexpr int kAudioCategoryCount = 5;

// Volumes live in the settings store as percentages (0..100, 100 when unset): the key
// "audio_master" and one key per category ("audio_effects", "audio_weapons",
// "audio_vehicles", "audio_interface", "audio_music").
class AudioMixer {
public:
    static const char* Key(AudioCategory category);
    static constexpr const char* kMasterKey = "audio_master";

    static float MasterVolume(const SettingsStore& store);
    static float CategoryVolume(const SettingsStore& store, AudioCategory category);
    // Master × category, 0..1: what a source of that kind is multiplied by.
    static float Volume(const SettingsStore& store, AudioCategory category);
    static void SetMasterVolume(SettingsStore& store, float volume01);
    static void SetCategoryVolume(SettingsStore& store, AudioCategory category, float volume01);
};

}  // namespace engine
