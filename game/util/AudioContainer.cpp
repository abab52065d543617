/*
 * Finds a clip id in two steps, first the family's pack and then the field for the sound. Hits
 * skip both steps and come from their own list.
 */
#include "game/util/AudioContainer.h"

namespace game {

std::string AudioContainer::GetAudioClip(CarSoundFamily family, SoundID soundID, int gradation) const {
    // Handled before the packs, so a hit has its sound even when the family's pack is not set.
    if (soundID == SoundID::Hit) {
        // With three hit clips, gradations 0 to 2 give a clip; -1 and 3 give "".
        const bool inRange = gradation >= 0 && size_t(gradation) < HitSounds.size();
        return inRange ? HitSounds[size_t(gradation)] : std::string();
    }
    const std::optional<SoundsPack>* pack = nullptr;
    switch (family) {
        case CarSoundFamily::Classic: pack = &ClassicSoundsPack; break;
        case CarSoundFamily::Muscle: pack = &MuscleSoundsPack; break;
        case CarSoundFamily::SportsCar: pack = &SportsCarSoundsPack; break;
        case CarSoundFamily::Truck: pack = &TruckSoundsPack; break;
    }
    // Null means the family matched no case; an empty optional means its pack was never filled.
    if (!pack || !pack->has_value()) return {};
    const SoundsPack& p = **pack;
    switch (soundID) {
        case SoundID::EngineStart: return p.engineStart;
        case SoundID::EngineIdle: return p.engineIdle;
        case SoundID::Acceleration: return p.acceleration;
        case SoundID::StableMaxSpeed: return p.stableMaxSpeedSound;
        case SoundID::Deceleration: return p.deceleration;
        case SoundID::Drift: return p.drift;
        case SoundID::Brake: return p.brake;
        case SoundID::Explosion: return p.explosion;
        case SoundID::Hit: break;
    }
    return {};
}

}  // namespace game
