#pragma once
#include <array>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"

namespace game {

// Experience and levels. The state is per App and reads the store on first use, so it
// works before the manager's object exists; the object only adds the start-up behaviour
// (the first ExpChanged, the development grant).
class StatisticsManager : public engine::Component {
public:
    static constexpr int kLevelCount = 500;
    // Experience needed to leave each level: T[0] = 20, T[n] = T[n-1] + floor(n * 0.8 + 10)
    // in single precision: the shipped values depend on it.
    static constexpr std::array<int, kLevelCount> PlayerExpLevels = [] {
        std::array<int, kLevelCount> table{};
        table[0] = 20;
        for (int n = 1; n < kLevelCount; ++n) table[n] = table[n - 1] + int(float(n) * 0.8f + 10.0f);
        return table;
    }();

    static inline engine::OneOfAKind<StatisticsManager> instance;
    static inline engine::AppLocal<engine::Event<int>> ExpChanged;   // the new experience
    static inline engine::AppLocal<engine::Event<int>> LevelRaised;  // the new zero-based level (leaderboard)

    static int PlayerExp();
    static void SetPlayerExp(int exp);
    static int PlayerLevel();  // zero-based, 0..499; the player sees PlayerLevel() + 1
    static int CurrentLevelMaxExp();
    static float CurrentLvlExpRatio();  // 0..1
    static void AddExp(int val);
    static void SetExp(int val) { SetPlayerExp(val); }

    // The rules behind the properties, for any experience value.
    static int LevelForExp(int exp);
    static float LvlExpRatioForExp(int exp);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct CachedExp {
        int value = -1;  // -1 until first read from the store
    };
    static inline engine::AppLocal<CachedExp> playerExp;
};

}  // namespace game
