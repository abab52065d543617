// The interface's sounds: a click for every pressed control, heard the same everywhere.
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"

namespace game {

// Creates one audio source for the client and plays a sound through it whenever a control of this
// app is clicked.
void InstallInterfaceSounds(GameClient& client) {
    engine::App& app = client.app();
    engine::App::Scope scope(app);
    engine::GameObject* speaker = app.world().Create("InterfaceAudio");
    // This runs once per client, not once per scene, so the speaker has to outlive scene changes.
    speaker->DontDestroyOnLoad();
    auto* source = speaker->AddComponent<engine::AudioSource>();
    source->spatialBlend = 0;
    source->category = engine::AudioCategory::Interface;
    engine::Ref<engine::AudioSource> held(source);
    engine::Selectable::AnyClicked.in(app).Subscribe([held](engine::Selectable&) {
        // Once the source is gone, a click plays nothing.
        if (engine::AudioSource* s = held.get()) s->PlayOneShot(engine::SoundBank::Find("ui_click"));
    });
}

}  // namespace game
