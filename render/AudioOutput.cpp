/*
 * Mirrors the voices of the game's audio sources onto a fixed pool of OpenAL sources. Open creates
 * the device, context and pool; EndFrame then updates the listener, refreshes or starts each voice
 * through Sync, and takes back sources whose voice was not seen. An OpenAL source is either in
 * freeSources_ or in playing_, and Close relies on that to delete them all. Without an open
 * context EndFrame does nothing, so the game can run silent.
 */
#include "render/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioCategory.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "engine/store/SettingsStore.h"

namespace render {

namespace {
// The game's axes are left-handed (Z forward), OpenAL's right-handed: flip Z.
inline void Flip(glm::vec3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}
}  // namespace

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open() {
    if (context_) return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error_ = "no audio device";
        app_.log().Warning("audio: " + error_ + "; the game plays silent");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error_ = "no audio context";
        app_.log().Warning("audio: " + error_ + "; the game plays silent");
        return false;
    }
    device_ = device;
    context_ = context;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (int i = 0; i < kMaxVoices; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        // A device may offer fewer than kMaxVoices sources; the pool then simply holds those
        // obtained so far.
        if (alGetError() != AL_NO_ERROR) break;
        freeSources_.push_back(s);
    }
    app_.log().Debug("audio: " + std::string(alcGetString(device, ALC_DEVICE_SPECIFIER)) + ", " +
                     std::to_string(freeSources_.size()) + " voices");
    return true;
}

void AudioOutput::Close() {
    if (!context_) return;
    // Moves the sounding sources into the free list, so one loop deletes the whole pool. Sources
    // go before buffers because OpenAL refuses to delete a buffer still attached to a source.
    for (auto& [id, p] : playing_) {
        alSourceStop(p.source);
        freeSources_.push_back(p.source);
    }
    playing_.clear();
    for (ALuint s : freeSources_) alDeleteSources(1, &s);
    freeSources_.clear();
    for (auto& [clip, held] : buffers_) alDeleteBuffers(1, &held.second);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = device_ = nullptr;
}

// Uploads a clip's samples on first use and returns the same buffer afterwards; buffers stay until
// Close. The format is mono because OpenAL positions only mono sounds in space.
unsigned AudioOutput::BufferFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip->samples.data(), ALsizei(clip->samples.size() * sizeof(int16_t)),
                 clip->sampleRate);
    buffers_[clip.get()] = {clip, buffer};  // held so the address stays this clip's
    return buffer;
}

void AudioOutput::Sync(const engine::AudioSource& source, const engine::AudioSource::Voice& voice, unsigned s,
                       bool fresh) {
    // A flat sound sits at the listener's own position, by a relative position of zero, so it has
    // neither direction nor distance falloff.
    const bool flat = source.spatialBlend < 0.5f;
    float pos[3] = {0, 0, 0};
    if (!flat) Flip(source.transform().position(), pos);
    alSourcei(s, AL_SOURCE_RELATIVE, flat ? AL_TRUE : AL_FALSE);
    alSourcefv(s, AL_POSITION, pos);
    alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.1f, source.minDistance));
    alSourcef(s, AL_MAX_DISTANCE, std::max(source.minDistance, source.maxDistance));
    // OpenAL needs a positive pitch. A source at 3 with a voice at 2 gives 6 and is held at 4;
    // zero becomes 0.1.
    alSourcef(s, AL_PITCH, std::clamp(source.pitch * voice.pitch, 0.1f, 4.0f));
    const float gain = source.volume * voice.volume * engine::AudioMixer::Volume(app_.store(), source.category);
    alSourcef(s, AL_GAIN, std::max(0.0f, gain));
    alSourcei(s, AL_LOOPING, voice.main && source.loop ? AL_TRUE : AL_FALSE);
    // Buffer, offset and play are set once per voice. Repeating them each frame would restart the
    // sound, and a playing source refuses a new buffer.
    if (fresh) {
        alSourcei(s, AL_BUFFER, ALint(BufferFor(voice.clip)));
        // A voice that waited for a free source joins where it would be by now.
        double offset = app_.time().unscaledTime - voice.startSeconds;
        const double length = voice.clip->lengthSeconds();
        // A looping clip of 2 s that began 5.5 s ago joins at 1.5 s.
        if (voice.looping && length > 0) offset = std::fmod(offset, length);
        if (offset > 0.02 && offset < length) alSourcef(s, AL_SEC_OFFSET, float(offset));
        alSourcePlay(s);
    }
}

void AudioOutput::EndFrame() {
    if (!context_) return;
    ++frame_;
    alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
    // With no main camera the listener keeps its last pose.
    if (engine::Camera* camera = engine::Camera::MainOf(app_)) {
        const engine::Transform& t = camera->transform();
        float pos[3], orientation[6];
        Flip(t.position(), pos);
        Flip(t.forward(), orientation);
        Flip(t.up(), orientation + 3);
        alListenerfv(AL_POSITION, pos);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    for (engine::AudioSource* source : app_.world().FindObjectsOfType<engine::AudioSource>()) {
        // Voices of a disabled source miss this frame's stamp, so the sweep below silences them.
        if (!source->isActiveAndEnabled()) continue;
        for (const engine::AudioSource::Voice& voice : source->voices()) {
            auto it = playing_.find(voice.id);
            if (it != playing_.end()) {
                it->second.frame = frame_;
                Sync(*source, voice, it->second.source, false);
                continue;
            }
            // The voice is not recorded, so the next frame tries it again.
            if (freeSources_.empty()) continue;
            const unsigned s = freeSources_.back();
            freeSources_.pop_back();
            playing_[voice.id] = Playing{s, frame_};
            Sync(*source, voice, s, true);
        }
    }
    // Voices that ended, were stopped or lost their object give their source back.
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (it->second.frame == frame_) {
            ++it;
            continue;
        }
        alSourceStop(it->second.source);
        // Detaches the clip's buffer so the source returns to the pool empty.
        alSourcei(it->second.source, AL_BUFFER, 0);
        freeSources_.push_back(it->second.source);
        it = playing_.erase(it);
    }
}

}  // namespace render
