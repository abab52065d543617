/*
 * Checks how system and graphics memory, both in megabytes, decide the device's power class. The
 * first test covers the pure rule at its boundaries. The fixture test follows where the graphics
 * figure comes from: a size that was set, else the current App's store, else a fixed default.
 */
#include <gtest/gtest.h>

#include "engine/store/SettingsStore.h"
#include "game/util/Device.h"
#include "tests/support/AppFixture.h"

using namespace game;

namespace {

TEST(Device, PowerClassTableBoundaries) {
    struct Case {
        int systemMB, gpuMB;
        DevicePower expected;
    };
    // Weak is decided first: system memory below 1500 or graphics of 250 or less. From 7500 up,
    // Top needs graphics above 900; from 3500 to 7499, Strong needs above 1000. What remains is
    // Standard, so 8000 with 900 drops past Strong.
    const Case cases[] = {
        {1400, 4096, DevicePower::Weak},     // little memory, whatever the graphics
        {1499, 4096, DevicePower::Weak},
        {1500, 4096, DevicePower::Standard}, // no longer below 1500, still below 3500
        {2000, 200, DevicePower::Weak},      // too little graphics memory
        {8000, 250, DevicePower::Weak},
        {8000, 251, DevicePower::Standard},
        {3000, 512, DevicePower::Standard},
        {3499, 2048, DevicePower::Standard},
        {3500, 1001, DevicePower::Strong},
        {4000, 1024, DevicePower::Strong},
        {4000, 1000, DevicePower::Standard},  // Strong needs more than 1000
        {7499, 1001, DevicePower::Strong},
        {7499, 4096, DevicePower::Strong},    // 7499 is Strong's top, never Top
        {7500, 950, DevicePower::Top},
        {8000, 950, DevicePower::Top},
        {8000, 900, DevicePower::Standard},   // Top needs more than 900
        {7500, 901, DevicePower::Top},
        {0, 0, DevicePower::Weak},
        {-5, 4096, DevicePower::Weak},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Device::PowerFor(c.systemMB, c.gpuMB), c.expected) << c.systemMB << " MB, " << c.gpuMB << " MB";
}

// Only a low bound can be checked, since the figure depends on the machine.
TEST(Device, SystemMemoryComesFromTheOS) { EXPECT_GT(Device::ReadSystemMemoryMB(), 100); }

using DeviceSizes = AppFixture;

TEST_F(DeviceSizes, GraphicsMemoryFromTheWindowElseTheStoreElseHeadlessDefault) {
    Device::SetSystemMemorySize(8000);
    // Nothing is set or stored yet. The default must exceed 900, or 8000 MB would not make Top.
    EXPECT_EQ(Device::GMem(), Device::kHeadlessGpuMemoryMB);
    EXPECT_TRUE(Device::IsTopDevice());

    Device::SetGpuMemorySize(512);
    EXPECT_EQ(Device::GMem(), 512);
    EXPECT_TRUE(Device::IsStandardPerf());
    EXPECT_FALSE(Device::IsWeakDevice() || Device::IsStrongDevice() || Device::IsTopDevice());

    // Another App reads its own store.
    engine::App other({.name = "other", .dataDir = (dir / "other").string()});
    engine::App::Scope otherScope(other);
    other.store().SetInt(Device::kGpuMemoryKey, 200);
    // 4000 MB alone would allow Strong; the stored 200 pulls it down to Weak.
    Device::SetSystemMemorySize(4000);
    EXPECT_EQ(Device::GMem(), 200);
    EXPECT_TRUE(Device::IsWeakDevice());
}

}  // namespace
