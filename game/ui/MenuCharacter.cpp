#include "game/ui/MenuCharacter.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/character/CharacterAnimation.h"
#include "game/character/CharacterFigure.h"
#include "game/character/PlayerClothingManager.h"
#include "game/economy/DataModel.h"

namespace game {

// The first character of the catalogue in its first skin, standing guard.
engine::GameObject* CreateGreyboxMenuCharacter(engine::World& world, glm::vec3 position, float yawDegrees) {
    engine::GameObject* root = world.Create("MenuPlayer");
    root->transform().SetPosition(position);
    root->transform().SetEulerAngles({0, yawDegrees, 0});
    const DataModel* dm = DataModel::instance.get();
    const CharacterData* data = nullptr;
    // front() on an empty list is undefined, so emptiness is tested first. With no catalogue or no
    // entry, data stays null and the figure is built from an empty skin list.
    if (dm && !dm->CharacterTemplateNames().empty()) data = dm->GetPlayerId(dm->CharacterTemplateNames().front());
    CharacterFigure figure = BuildCharacterFigure(*root, data ? data->skins : std::vector<CharacterData::Skin>{});
    auto* clothing = root->AddComponent<PlayerClothingManager>();
    // The sets are moved in before SetUpBody and ShowFullBody are called, and figure.sets must not
    // be used after this.
    clothing->TerrSets = std::move(figure.sets);
    clothing->SetUpBody(TeamID::TeamA, 0);
    clothing->ShowFullBody(true);
    auto* animation = root->AddComponent<CharacterAnimation>();
    animation->SetSpeedK(0.5f);
    animation->PlayMenuState();
    return root;
}

}  // namespace game
