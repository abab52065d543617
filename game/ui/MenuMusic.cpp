/*
 * Starts the looping menu tune on the object's audio source when the component starts.
 */
#include "game/ui/MenuMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/GameObject.h"

namespace game {

void MenuMusic::Start() {
    auto* source = gameObject().GetComponent<engine::AudioSource>();
    // An existing source is reused, so settings it already had are overwritten below, before Play.
    if (!source) source = gameObject().AddComponent<engine::AudioSource>();
    source->clip = engine::SoundBank::Find(kClipName);
    source->category = engine::AudioCategory::Music;
    source->spatialBlend = 0;
    source->loop = true;
    source->volume = 0.6f;  // under the clicks and the character's voice
    source->Play();
}

}  // namespace game
