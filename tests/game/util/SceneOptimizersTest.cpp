/*
 * Checks how the scene and the quality settings adapt to the device's power class. Each test picks
 * a class by setting memory sizes through Be, builds objects with the optimizing components, and
 * runs Step so that they act. The later tests turn to GameSettings, where the shadow switch, the
 * quality level and the device class together decide what is drawn. They watch its events as well
 * as its state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/store/SettingsStore.h"
#include "game/util/ContentOptimizer.h"
#include "game/util/Device.h"
#include "game/util/DisableOnWeak.h"
#include "game/util/GameSettings.h"
#include "game/util/HideOnDevice.h"
#include "game/util/HideOnLowDevice.h"
#include "tests/support/AppFixture.h"

using namespace game;

namespace {

struct Optimizers : AppFixture {
    // Memory sizes that give each class.
    void Be(DevicePower power) {
        // Rows are indexed by the enum's value, so they must stay in the order Weak, Standard,
        // Strong, Top. Each pair is system memory, then graphics memory.
        static constexpr int kSizes[4][2] = {{1000, 2048}, {3000, 512}, {4000, 2048}, {8000, 2048}};
        Device::SetSystemMemorySize(kSizes[int(power)][0]);
        Device::SetGpuMemorySize(kSizes[int(power)][1]);
        // Stops at once if the thresholds move and a row no longer gives its class. ASSERT leaves
        // only this helper; the calling test goes on.
        ASSERT_EQ(Device::DevicePower(), power);
    }
};

TEST_F(Optimizers, ContentOptimizerByDeviceClass) {
    struct Case {
        DevicePower power;
        bool destroyIfWeak, destroyIfStrong;
        bool destroyed, shadowsOff;
    };
    // Shadows go off on Weak whether or not the object is destroyed. The strong flag also covers
    // Top, and a flag for the other end of the scale does nothing.
    const Case cases[] = {
        {DevicePower::Weak, true, false, true, true},
        {DevicePower::Weak, false, true, false, true},
        {DevicePower::Standard, true, false, false, false},
        {DevicePower::Top, false, true, true, false},
    };
    for (const Case& c : cases) {
        // Packs the row into one number for the failure message: Top with only the strong flag
        // reads 301.
        SCOPED_TRACE(int(c.power) * 100 + c.destroyIfWeak * 10 + c.destroyIfStrong);
        Be(c.power);
        auto* tree = engine::GameObject::Create("tree");
        auto* leaves = engine::GameObject::Create("leaves", tree);
        leaves->SetActive(false);
        auto* renderer = leaves->AddComponent<engine::MeshRenderer>();
        auto* optimizer = tree->AddComponent<ContentOptimizer>();
        // The flags are set after AddComponent, so the optimizer must not act on them before the
        // next Step.
        optimizer->DestroyIfWeakDevice = c.destroyIfWeak;
        optimizer->DestroyIfStrongDevice = c.destroyIfStrong;
        // The reference becomes empty once the tree is destroyed, so it can be tested where the
        // raw pointer could not.
        engine::Ref<engine::GameObject> ref(tree);
        Step();
        // The renderer is a raw pointer into the tree and must not be read in rows where the tree
        // is destroyed.
        if (!c.destroyed) {
            EXPECT_EQ(renderer->castShadows, !c.shadowsOff) << "inactive children too";
        }
        Step();
        EXPECT_EQ(!ref, c.destroyed);
        // Survivors are removed so that the next row does not share the world with them.
        if (ref) engine::GameObject::Destroy(tree);
        Step();
    }
}

TEST_F(Optimizers, HideAndDisableByDeviceClass) {
    for (DevicePower power : {DevicePower::Weak, DevicePower::Standard, DevicePower::Strong, DevicePower::Top}) {
        SCOPED_TRACE(int(power));
        Be(power);
        auto* root = engine::GameObject::Create("root");
        auto* grass = engine::GameObject::Create("grass", root);
        grass->AddComponent<DisableOnWeak>();
        auto* flags = engine::GameObject::Create("flags", root);
        // The border itself counts as low, so Standard hides the flags too.
        flags->AddComponent<HideOnLowDevice>()->lowDeviceTopBorder = DevicePower::Standard;
        auto* water = engine::GameObject::Create("water", root);
        auto* puddles = engine::GameObject::Create("puddles", root);
        puddles->SetActive(false);
        auto* hide = root->AddComponent<HideOnDevice>();
        hide->minimumDevicePower = DevicePower::Strong;
        // The null entry must be skipped without stopping the rest of the list.
        hide->objectsList = {water, puddles, nullptr};
        Step();

        // Relies on the enum's values rising with power.
        const bool strong = int(power) >= int(DevicePower::Strong);
        EXPECT_EQ(grass->activeSelf(), power != DevicePower::Weak);
        EXPECT_EQ(flags->activeSelf(), strong) << "only above Standard";
        EXPECT_EQ(water->activeSelf(), strong);
        EXPECT_EQ(puddles->activeSelf(), strong) << "a hidden object is shown on a strong device";
        engine::GameObject::Destroy(root);
        Step();
    }
}

TEST_F(Optimizers, QualityFollowsDeviceAndStoredShadows) {
    std::vector<std::pair<int, bool>> levels;
    // Subscribed before the component exists, so that anything announced during startup is
    // recorded.
    GameSettings::QualityLevelChanged->Subscribe(
        [&](int level, bool expensive) { levels.emplace_back(level, expensive); });
    std::vector<bool> toggled;
    GameSettings::ShadowsToggled->Subscribe([&](bool on) { toggled.push_back(on); });

    Be(DevicePower::Standard);
    engine::GameObject::Create("settings")->AddComponent<GameSettings>();
    Step();
    EXPECT_TRUE(levels.empty()) << "shadows off on a medium device: the start level stays";
    EXPECT_EQ(GameSettings::GetQualityLevel(), GameSettings::kStartQualityLevel);
    EXPECT_FALSE(*GameSettings::shadowsEnabled);

    GameSettings::OnShadowsToggle(true);
    EXPECT_EQ(app.store().GetInt("ShadowsEnabled"), 1);
    EXPECT_TRUE(*GameSettings::shadowsEnabled);
    // Switching shadows on moves to level 2, and switching them off goes back to 1.
    EXPECT_EQ(GameSettings::GetQualityLevel(), 2);
    GameSettings::OnShadowsToggle(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(app.store().GetInt("ShadowsEnabled", -1), 0);
    EXPECT_EQ(GameSettings::GetQualityLevel(), 1);
    // One event per toggle, and none from startup.
    EXPECT_EQ(toggled, (std::vector<bool>{true, false}));

    // A weak device with shadows stored on: lowest first, then the shadow level.
    levels.clear();
    Be(DevicePower::Weak);
    GameSettings::SetShadowsEnabled(true);
    GameSettings::UpdateQualityLevel();
    // Both steps are announced in this order: 0 for the weak device, then 2 because the shadows
    // are on.
    EXPECT_EQ(levels, (std::vector<std::pair<int, bool>>{{0, true}, {2, true}}));
    EXPECT_TRUE(*GameSettings::shadowsEnabled);
}

// Real shadows need the switch on, the best level and a strong device; otherwise the
// characters keep their blob shadows (the window and the blobs ask the same question).
TEST_F(Optimizers, RealShadowsNeedTheBestLevelAndAStrongDevice) {
    struct Case {
        DevicePower power;
        bool shadowsOn;
        int level;
        bool real;
    };
    // The first two rows meet all three conditions. Each of the others breaks exactly one: the
    // device, the switch, then the level.
    for (Case c : {Case{DevicePower::Strong, true, 2, true}, Case{DevicePower::Top, true, 2, true},
                   Case{DevicePower::Standard, true, 2, false}, Case{DevicePower::Strong, false, 2, false},
                   Case{DevicePower::Strong, true, 1, false}}) {
        Be(c.power);
        *GameSettings::shadowsEnabled = c.shadowsOn;
        // The level is set directly because OnShadowsToggle picks one itself, which would rule out
        // the row with shadows off at level 2.
        GameSettings::SetQualityLevel(c.level, true);
        EXPECT_EQ(GameSettings::RealShadows(), c.real) << int(c.power) << " " << c.shadowsOn << " " << c.level;
    }
}

}  // namespace
