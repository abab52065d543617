/*
 * Fills the animation, clothing and sound slots of CharacterHooks with small functions that look
 * up the matching part on the character at each call, so a character lacking that part is simply
 * passed over.
 */
#include "game/character/CharacterLookHooks.h"

#include "engine/core/App.h"
#include "game/character/CharacterAnimation.h"
#include "game/character/CharacterAudioController.h"
#include "game/character/CharacterHooks.h"
#include "game/character/CharacterMotor.h"
#include "game/character/PlayerClothingManager.h"

namespace game {

void InstallCharacterLookHooks(engine::App& app) {
    // The hooks live in a slot kept per App, so the scope has to be opened before Get, or another
    // App's hooks could be filled.
    engine::App::Scope scope(app);
    CharacterHooks& hooks = CharacterHooks::Get();
    // The one hook here that drives two parts; either works without the other.
    hooks.jumpAnimation = [](CharacterMotor& m) {
        if (auto* a = m.GetComponent<CharacterAnimation>()) a->Jump();
        if (auto* s = m.GetComponent<CharacterAudioController>()) s->OnJump();
    };
    hooks.deathAnimation = [](CharacterMotor& m, uint8_t index) {
        if (auto* a = m.GetComponent<CharacterAnimation>()) a->OnDie(index);
    };
    hooks.respawnAnimation = [](CharacterMotor& m) {
        if (auto* a = m.GetComponent<CharacterAnimation>()) a->OnRespawn();
    };
    hooks.pausePose = [](CharacterMotor& m) {
        if (auto* a = m.GetComponent<CharacterAnimation>()) a->EnterPauseMode();
    };
    hooks.showFullBody = [](CharacterMotor& m, bool show) {
        if (auto* c = m.GetComponent<PlayerClothingManager>()) c->ShowFullBody(show);
    };
    hooks.playSound = [](CharacterMotor& m, const std::string& sound) {
        if (auto* s = m.GetComponent<CharacterAudioController>()) s->PlayNamed(sound);
    };
}

}  // namespace game
