#pragma once
#include <array>
#include <string>

#include <glm/vec2.hpp>

namespace game {

// The player's own choices on the desktop, in the settings store under keys of our own
// (the design's keys, such as "ShadowsEnabled", keep their owners and meanings). Every
// getter reads the store of the current App and falls back to the default when unset.
class PlayerOptions {
public:
    static constexpr const char* kMouseSensitivityKey = "opt_mouse_sensitivity";  // percent, 100
    static constexpr const char* kInvertYKey = "opt_invert_y";                     // 0 / 1
    static constexpr const char* kMusicVolumeKey = "audio_music";                  // percent, 100
    static constexpr const char* kFullscreenKey = "opt_fullscreen";                // 0 / 1
    static constexpr const char* kWindowWidthKey = "opt_window_width";             // pixels
    static constexpr const char* kWindowHeightKey = "opt_window_height";
    static constexpr const char* kQualityKey = "opt_quality";                      // 0..2; unset: the device's
    static constexpr const char* kLanguageKey = "opt_language";                    // "en", "ru"; unset: the device's
    static constexpr const char* kTouchControlsKey = "opt_touch_controls";        // 1: the touch panel always shows

    static constexpr glm::ivec2 kWindowSizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}};

    static float MouseSensitivity();  // 0.2..3, 1 when unset
    static void SetMouseSensitivity(float factor);
    static bool InvertY();
    static void SetInvertY(bool on);
    static float MusicVolume();  // 0..1
    static void SetMusicVolume(float volume01);
    static bool Fullscreen();
    static glm::ivec2 WindowSize();
    // Stores the choice and asks the window for it.
    static void SetDisplay(bool fullscreen, glm::ivec2 windowSize);
    static void ApplyDisplay();  // the stored choice, asked of the window at start
    // The quality level the player chose, else the device class's: 0 weak, 1 standard, 2 strong.
    static int QualityLevel();
    static bool HasQualityLevel();
    static void SetQualityLevel(int level);
    static std::string Language();  // "" when the player never chose
    static void SetLanguage(const std::string& code);
    static bool TouchControls();
    static void SetTouchControls(bool on);

    // Every key of ours above.
    static constexpr std::array<const char*, 9> kAllKeys{kMouseSensitivityKey, kInvertYKey,     kMusicVolumeKey,
                                                         kFullscreenKey,       kWindowWidthKey, kWindowHeightKey,
                                                         kQualityKey,          kLanguageKey,    kTouchControlsKey};
};

}  // namespace game
