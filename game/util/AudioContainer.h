#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "game/util/SoundsPack.h"

namespace game {

// The car sound table: one pack of clips per car family and the hit clips by strength.
// One instance survives scene loads; a later copy removes itself.
class AudioContainer : public engine::Component {
public:
    static inline engine::OneOfAKind<AudioContainer> instance;

    std::optional<SoundsPack> ClassicSoundsPack;
    std::optional<SoundsPack> MuscleSoundsPack;
    std::optional<SoundsPack> SportsCarSoundsPack;
    std::optional<SoundsPack> TruckSoundsPack;
    std::vector<std::string> HitSounds;

    // The clip id, or "" for an unknown family, a missing pack or clip, or an unknown id.
    // A hit takes HitSounds[gradation] whatever the family.
    std::string GetAudioClip(CarSoundFamily family, SoundID soundID, int gradation = 0) const;

    void Awake() override { instance.Claim(this); }
    void OnDestroy() override { instance.Release(this); }
};

}  // namespace game
