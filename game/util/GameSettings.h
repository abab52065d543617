#pragma once
#include <cstdint>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

// Quality level and real shadows. The quality level is an index the renderer maps to its
// settings (shadow distance, texture sizes); the game only picks it. Real shadows are the
// player's choice, stored as "ShadowsEnabled"; while they are off characters show blob
// shadows instead, so they listen to ShadowsToggled.
class GameSettings : public engine::Component {
public:
    enum class QualityLevel : int32_t { Fastest = 0, Fast = 1, Simplex = 2 };
    static constexpr int kStartQualityLevel = int(QualityLevel::Fast);  // as the client starts

    static inline engine::AppLocal<bool> shadowsEnabled;
    static inline engine::AppLocal<engine::Event<bool>> ShadowsToggled;
    // The new level and whether its expensive changes (re-creating shadow maps) apply now.
    static inline engine::AppLocal<engine::Event<int, bool>> QualityLevelChanged;

    static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges);

    static bool ShadowsEnabled();  // the stored setting; missing means off
    // Whether the window draws real shadows from the sun: shadows on, the best quality level
    // and a strong device. Characters show blob shadows whenever it does not.
    static bool RealShadows();
    static void SetShadowsEnabled(bool on);

    // The pause window's shadows switch.
    static void OnShadowsToggle(bool isOn);
    // At scene start: lowest quality on a weak device, the highest when shadows are on.
    static void UpdateQualityLevel();

    void Start() override { UpdateQualityLevel(); }

    static constexpr const char* kShadowsKey = "ShadowsEnabled";
};

}  // namespace game
