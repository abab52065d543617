#pragma once
#include <cstdint>

// How strong the device is, from its memory sizes (see Device).
enum class DevicePower : int32_t { Weak = 0, Standart = 1, Strong = 2, Top = 3 };
