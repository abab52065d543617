/*
 * Arithmetic on a wave list that keeps no state: when a wave starts, which one is due and which
 * zombie it spawns.
 */
#include "game/enemies/ZombieWaves.h"

#include <cmath>

namespace game {

namespace ZombieWaves {

std::vector<Wave> Defaults() { return std::vector<Wave>(12); }

double StartOf(const std::vector<Wave>& waves, int index) {
    double start = 0;
    for (int i = 0; i < index && i < int(waves.size()); ++i) start += double(waves[size_t(i)].duration);
    return start;
}

int NextBegun(const std::vector<Wave>& waves, int current, double elapsedSeconds) {
    // With 40 s waves, current 0 and 100 s elapsed, this returns 1, not 2.
    for (int i = std::max(current + 1, 0); i < int(waves.size()); ++i)
        if (elapsedSeconds > StartOf(waves, i)) return i;
    return -1;
}

int PickTemplate(const std::vector<float>& weights, float r, int templateCount) {
    if (templateCount <= 0 || weights.empty()) return -1;
    // In float, as the weights are: r = 0.6 does not pass a running sum of 0.6.
    float sum = 0;
    // Bad or negative weights count as zero but keep their index.
    for (float w : weights)
        if (std::isfinite(w) && w > 0) sum += w;
    if (!(sum > 0) || !std::isfinite(sum)) return -1;
    int index = 0;
    float running = 0;
    for (size_t j = 0; j + 1 < weights.size(); ++j) {
        if (std::isfinite(weights[j]) && weights[j] > 0) running += weights[j];
        // Weights 3, 3, 3, 1 with r = 0.65: 0.3 and 0.6 are passed, 0.9 is not, so index 2.
        if (r > running / sum) ++index;
    }
    return std::min(index, templateCount - 1);
}

}  // namespace ZombieWaves

}  // namespace game
