/*
 * Keeps, for each source, a list of voices with start and end times on the app's unscaled clock.
 * Play and PlayOneShot add voices; no frame update removes them, so Prune does it whenever the
 * list is queried or a one-shot is added. Prune is also where a changed `loop` flag reaches the
 * playing main voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Shared by the sources of all Apps in the process; atomic, so that sources on different threads
// still draw distinct ids.
std::atomic<uint64_t> nextVoiceId{1};
constexpr double kForever = std::numeric_limits<double>::infinity();

// Pitch is playback speed: a 2 s clip at pitch 2 lasts 1 s. The floor of 0.01 keeps a zero or
// negative pitch from dividing by zero.
double Duration(const AudioClip& clip, float pitch) {
    return clip.lengthSeconds() / std::max(0.01f, pitch);
}
}  // namespace

double AudioSource::Now() const { return app().time().unscaledTime; }

void AudioSource::Play() {
    // Runs before the checks, so there is at most one main voice, and Play without a usable clip
    // still ends the previous one.
    std::erase_if(voices_, [](const Voice& v) { return v.main; });
    if (!clip || clip->samples.empty() || !isActiveAndEnabled()) return;
    Voice v;
    v.id = nextVoiceId++;
    v.clip = clip;
    v.volume = 1;
    v.main = true;
    v.looping = loop;
    v.startSeconds = Now();
    v.endSeconds = loop ? kForever : v.startSeconds + Duration(*clip, pitch);
    voices_.push_back(std::move(v));
}

void AudioSource::Stop() { voices_.clear(); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale, float pitchScale) {
    if (!oneShot || oneShot->samples.empty() || !isActiveAndEnabled()) return;
    // A source that is never queried would otherwise pile up finished one-shots.
    Prune();
    Voice v;
    v.id = nextVoiceId++;
    v.volume = volumeScale;
    v.pitch = std::clamp(pitchScale, 0.25f, 4.0f);
    v.startSeconds = Now();
    // Both pitches count: a 1 s clip at source pitch 2 and scale 0.5 lasts 1 s. The clip is moved
    // into the voice only after this line has read it.
    v.endSeconds = v.startSeconds + Duration(*oneShot, pitch * v.pitch);
    v.clip = std::move(oneShot);
    voices_.push_back(std::move(v));
}

void AudioSource::Prune() const {
    const double now = Now();
    for (Voice& v : voices_) {
        if (!v.main || v.looping == loop) continue;
        const double cycle = Duration(*v.clip, pitch);
        if (v.looping) {  // looping switched off: finish the cycle under way
            // Rounds up to the end of the current cycle: started at 10 with a 2 s cycle and
            // stopped at 15, 2.5 cycles become 3 and the voice ends at 16. The minimum of 1 covers
            // a stop at the very start.
            const double cycles = std::max(1.0, std::ceil((now - v.startSeconds) / cycle));
            v.endSeconds = v.startSeconds + cycles * cycle;
        } else if (now < v.endSeconds) {  // switched on while still sounding
            v.endSeconds = kForever;
        }
        // A voice that had already run out when `loop` was switched on keeps its finite end and is
        // erased below.
        v.looping = loop && v.endSeconds == kForever;
    }
    std::erase_if(voices_, [now](const Voice& v) { return now >= v.endSeconds; });
}

bool AudioSource::isPlaying() const {
    Prune();
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.main; });
}

const std::vector<AudioSource::Voice>& AudioSource::voices() const {
    Prune();
    return voices_;
}

void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position, float volume, AudioCategory category) {
    if (!clip || clip->samples.empty()) return;
    GameObject* carrier = GameObject::Create("One shot audio");
    carrier->transform().SetPosition(position);
    auto* source = carrier->AddComponent<AudioSource>();
    source->category = category;
    source->PlayOneShot(clip, volume);
    GameObject::Destroy(carrier, clip->lengthSeconds() + 0.1);
}

}  // namespace engine
