#pragma once

namespace engine {
class App;
}
namespace game {

// Points the motor's animation, clothing and sound hooks of an App at the character's
// own parts (CharacterAnimation, PlayerClothingManager, CharacterAudioController).
void InstallCharacterLookHooks(engine::App& app);

}  // namespace game
