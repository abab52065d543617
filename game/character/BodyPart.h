#pragma once
#include <cstdint>

enum class BodyPart : uint8_t { Body = 0, Head = 1 };
