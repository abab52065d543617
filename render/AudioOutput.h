#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AppSystem.h"
#include "engine/core/Ref.h"

namespace engine {
class App;
}

namespace render {

// The windowed client's speakers, on OpenAL: after each frame's after-frame updates the
// listener takes the pose of the active camera and every voice of every AudioSource
// sounds from its object, at the source's volume × the player's master and category
// volumes. Only the desktop client opens one; the headless client and the tests never do.
class AudioOutput : public engine::AppSystem {
public:
    static constexpr int kMaxVoices = 32;  // more at once: the newest wait for a free one

    explicit AudioOutput(engine::App& app) : app_(app) {}
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The default device; false with the reason in error() when there is none.
    bool Open();
    void Close();
    bool isOpen() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    size_t voicesSounding() const { return playing_.size(); }

    void EndFrame() override;

private:
    unsigned BufferFor(const std::shared_ptr<const engine::AudioClip>& clip);
    void Sync(const engine::AudioSource& source, const engine::AudioSource::Voice& voice, unsigned alSource, bool fresh);

    engine::App& app_;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::string error_;
    std::vector<unsigned> freeSources_;
    struct Playing {
        unsigned source = 0;
        uint64_t frame = 0;  // the last frame its voice was seen
    };
    std::unordered_map<uint64_t, Playing> playing_;  // by voice id
    std::map<const engine::AudioClip*, std::pair<std::shared_ptr<const engine::AudioClip>, unsigned>> buffers_;
    uint64_t frame_ = 0;
};

}  // namespace render
