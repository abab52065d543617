#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioCategory.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// A sound emitter on an object: its clip played from the start (Play), any number of
// one-shots laid over it, in 3D at the object or flat (spatialBlend 0). Pure bookkeeping:
// which clips play since when. The window's audio output turns the voices into sound; the
// headless client has none, and the voices simply run out on the clock.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;         // read live: switched off, the playing clip ends its cycle
    float spatialBlend = 1;    // 1: heard from the object; 0: the same everywhere
    float minDistance = 2;     // full loudness within; quieter farther out
    float maxDistance = 60;
    AudioCategory category = AudioCategory::Effects;

    void Play();  // `clip` from its start; the one-shots go on
    void Stop();  // everything this source plays
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1, float pitchScale = 1);
    bool isPlaying() const;  // the main clip is still sounding

    struct Voice {
        uint64_t id = 0;  // unique within the process
        std::shared_ptr<const AudioClip> clip;
        float volume = 1;
        float pitch = 1;    // × the source's pitch
        bool main = false;  // `clip` of Play(); follows `loop`
        bool looping = false;
        double startSeconds = 0;
        double endSeconds = 0;  // when it stops sounding; infinite while looping
    };
    // What sounds now (voices that ran out are dropped first).
    const std::vector<Voice>& voices() const;

    void OnDisable() override { Stop(); }

private:
    double Now() const;
    void Prune() const;
    mutable std::vector<Voice> voices_;
};

// A one-shot at a point with no object to carry it: a short-lived object with a source,
// gone when the clip ends.
void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position, float volume = 1,
                     AudioCategory category = AudioCategory::Effects);

}  // namespace engine
