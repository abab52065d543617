#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The seedable random source of one App.
class Random {
public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
    }
    // A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        if (maxInclusive <= minInclusive) return minInclusive;
        return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(engine_);
    }
    float Value() { return Range(0.0f, 1.0f); }
    uint64_t Next() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
