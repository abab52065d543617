#pragma once
#include <optional>

namespace render {

// The graphics memory the current GL context's driver reports, in megabytes: NVIDIA's
// dedicated video memory, or Mesa's figure through GLX when the window runs on X11.
// Empty when the driver does not say (other drivers, EGL without X).
std::optional<int> QueryGpuMemoryMB();

}  // namespace render
