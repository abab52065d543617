/*
 * Keeps two memory figures per App and derives the power class from them. MemSize and GMem fill a
 * figure on first use; a setter can put one in before that or replace it later, and the next
 * DevicePower call goes by the new value.
 */
#include "game/util/Device.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/AppLocal.h"
#include "engine/store/SettingsStore.h"

namespace game {

namespace {

// An empty optional means not read yet. A stored 0 counts as read and is not looked up again.
struct MemorySizes {
    std::optional<int> systemMB;
    std::optional<int> gpuMB;
};
engine::AppLocal<MemorySizes> sizes;

// Clamped while still long long, so the narrowing to int cannot overflow.
int ClampMB(long long megabytes) { return int(std::clamp<long long>(megabytes, 0, 1 << 30)); }

// /proc/meminfo's MemTotal, for systems where sysconf does not know the page count.
int MemInfoTotalMB() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        long long kilobytes = 0;
        // The file gives kilobytes: 8388608 becomes 8192 MB.
        if (fields >> name >> kilobytes && name == "MemTotal:") return ClampMB(kilobytes / 1024);
    }
    return 0;
}

}  // namespace

game::DevicePower Device::PowerFor(int m, int g) {
    // A system size of 0, the result when it cannot be read, also lands here. Further down, 4000
    // and 1024 MB give Strong, 8000 and 1024 give Top, and 8000 with 800 falls through to
    // Standard.
    if (m < 1500) return game::DevicePower::Weak;
    if (g <= 250) return game::DevicePower::Weak;
    if (m < 3500) return game::DevicePower::Standard;
    if (m <= 7499 && g > 1000) return game::DevicePower::Strong;
    if (m >= 7500 && g > 900) return game::DevicePower::Top;
    return game::DevicePower::Standard;
}

int Device::ReadSystemMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying so the byte count fits: 4194304 pages of 4096 bytes are 16384 MB.
    // sysconf returns -1 on failure, which leads to the fallback below.
    if (pages > 0 && pageBytes > 0) return ClampMB((long long)pages * pageBytes / (1024 * 1024));
    return MemInfoTotalMB();
}

int Device::MemSize() {
    auto& s = *sizes;
    if (!s.systemMB) s.systemMB = ReadSystemMemoryMB();
    return *s.systemMB;
}

int Device::GMem() {
    auto& s = *sizes;
    if (!s.gpuMB) s.gpuMB = engine::App::Get().store().GetInt(kGpuMemoryKey, kHeadlessGpuMemoryMB);
    return *s.gpuMB;
}

void Device::SetSystemMemorySize(int megabytes) { sizes->systemMB = std::max(0, megabytes); }
void Device::SetGpuMemorySize(int megabytes) { sizes->gpuMB = std::max(0, megabytes); }

game::DevicePower Device::DevicePower() { return PowerFor(MemSize(), GMem()); }

}  // namespace game
