#pragma once
#include <vector>

namespace game {

// The clock of zombie survival: waves one after another by server time since the start
// time ("zstarttime"), each with its own mix of zombie kinds. The last wave never ends.
struct Wave {
    float duration = 40;                    // seconds
    std::vector<float> spawnChances{3, 3, 3, 1};  // one relative weight per zombie template
    float spawnPeriod = 6;                  // seconds between spawns
};

namespace ZombieWaves {

// Twelve waves of 40 s, a spawn every 6 s, weights 3, 3, 3, 1.
std::vector<Wave> Defaults();

// Seconds after the start at which wave `index` begins (the sum of the earlier durations).
double StartOf(const std::vector<Wave>& waves, int index);

// The first wave after `current` that has begun `elapsedSeconds` after the start (a wave
// begins once the elapsed time exceeds its start), or -1. The master moves on by at most
// one wave per frame this way.
int NextBegun(const std::vector<Wave>& waves, int current, double elapsedSeconds);

// The template a uniform draw r in [0, 1] picks by the weights: the number of running
// sums (over the sum of all) that r exceeds, the last weight's sum not counted; an index
// past the last template is the last. -1 when the weights sum to nothing (that wave spawns
// nothing) or there are no templates.
int PickTemplate(const std::vector<float>& weights, float r, int templateCount);

}  // namespace ZombieWaves

}  // namespace game
