#pragma once
#include "game/util/DevicePower.h"

namespace game {

// The device's power class, from its system and graphics memory in megabytes. The system
// memory comes from the OS; the graphics memory from the window (the GL driver's figure),
// else the settings-store key "DeviceGpuMemoryMB", else 1024 for a headless client. Both
// are read once per App and cached; the class is worked out from them on each query.
class Device {
public:
    static game::DevicePower DevicePower();
    static bool IsWeakDevice() { return DevicePower() == game::DevicePower::Weak; }
    static bool IsStandardPerf() { return DevicePower() == game::DevicePower::Standard; }
    static bool IsStrongDevice() { return DevicePower() == game::DevicePower::Strong; }
    static bool IsTopDevice() { return DevicePower() == game::DevicePower::Top; }

    static int MemSize();  // system memory, MB
    static int GMem();     // graphics memory, MB
    static constexpr int iOS_GPUindex = -1;

    static void SetSystemMemorySize(int megabytes);  // tests and tools; the OS figure otherwise
    static void SetGpuMemorySize(int megabytes);     // the window, once it knows the driver's figure

    // The class table, in its order: the first rule that matches decides.
    static game::DevicePower PowerFor(int systemMemoryMB, int gpuMemoryMB);
    // Physical memory from the OS; 0 when it cannot be read.
    static int ReadSystemMemoryMB();

    static constexpr const char* kGpuMemoryKey = "DeviceGpuMemoryMB";
    static constexpr int kHeadlessGpuMemoryMB = 1024;
};

}  // namespace game
