#pragma once
#include "game/match/Registry.h"
#include "game/character/Other.h"
