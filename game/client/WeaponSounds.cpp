// The guns' sounds: each gun names a synthesiser preset for its shot, dry fire, reload and
// bolt; here they become the sound bank's families, played from the gun.
#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/WeaponDef.h"

namespace game {

namespace {

// A preset the arsenal names → the patch of content/sounds/synth.json that sounds it.
const std::map<std::string, std::string>& Patches() {
    static const std::map<std::string, std::string> patches = {
        {"pistol", "gunshot_pistol"}, {"rifle", "gunshot_rifle"},   {"shotgun", "gunshot_shotgun"},
        {"sniper", "gunshot_sniper"}, {"minigun", "gunshot_smg"},   {"cannon", "gunshot_heavy"},
        {"rocket", "rocket_launch"},  {"thump", "explosion_small"}, {"flame", "flame"},
        {"punch", "melee_swing"},     {"chainsaw", "chainsaw"},     {"click", "dry_fire"},
        {"bolt", "bolt"},             {"reload", "reload"},
    };
    return patches;
}

}  // namespace

std::string WeaponSoundPatch(const std::string& preset) {
    auto it = Patches().find(preset);
    return it == Patches().end() ? preset : it->second;
}

void InstallWeaponSounds(GameClient& client) {
    engine::App& app = client.app();
    BaseWeaponScript::SoundPlayed.in(app).Subscribe([&app](const BaseWeaponScript* gun, const SoundRecipe* recipe) {
        if (!gun || !recipe || gun->isDestroyed()) return;
        const auto family = engine::SoundBank::Family(WeaponSoundPatch(recipe->preset));
        if (family.empty()) return;
        engine::GameObject& object = gun->gameObject();
        auto* source = object.GetComponent<engine::AudioSource>();
        if (!source) {
            source = object.AddComponent<engine::AudioSource>();
            source->category = engine::AudioCategory::Weapons;
            source->minDistance = 4;
            source->maxDistance = 120;
        }
        source->PlayOneShot(family[size_t(app.random().Range(0, int(family.size())))], recipe->volume, recipe->pitch);
    });
}

}  // namespace game
