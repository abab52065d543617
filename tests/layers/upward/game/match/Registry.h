#pragma once
#include "game/character/Hub.h"
