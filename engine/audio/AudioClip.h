#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A sound: mono 16-bit samples at a rate. Immutable once made; sources share it.
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<int16_t> samples;
    bool seamlessLoop = false;  // made to be looped (engine hum): its ends meet

    double lengthSeconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

}  // namespace engine
