#pragma once
#include <vector>

#include "game/character/PlayerClothingManager.h"
#include "game/economy/CharacterData.h"

namespace engine {
class GameObject;
}
namespace game {

// The articulated greybox figure of a character, about 1.8 m: a model root ("Model",
// carrying the Animator and the events handler) with the joints Hips → Spine → Chest →
// Head and the arms (UpperArm, LowerArm, Hand; L and R) above, the legs (UpperLeg,
// LowerLeg, Foot) below; "GunSlot" in the right hand holds the gun (forward along its +Z
// in the holding pose). Every skin of the character gets its own set of pieces on those
// joints: full body, head, first-person arms and a few pieces of equipment.
struct CharacterFigure {
    engine::GameObject* model = nullptr;
    engine::GameObject* gunSlot = nullptr;
    engine::GameObject* grenade = nullptr;  // in the left hand, hidden until a throw
    std::vector<PlayerSet> sets;
};

// Builds the figure under `root` with the character's animator controller; `skins` are
// the catalogue's skins of the character (one grey set when there are none).
CharacterFigure BuildCharacterFigure(engine::GameObject& root, const std::vector<CharacterData::Skin>& skins);

}  // namespace game
