#pragma once
#include "game/economy/BasePreviewPrefabItem.h"

namespace game {

// A gun of the catalogue: loot, drops and the shop's weapon list. Its preview model is the
// template "Prefabs/PreviewGuns/" + prefabName. The weapon tuning lives with the weapons.
class PlayerGunPrefabData : public BasePreviewPrefabItem {
public:
    bool isFound = false;  // found as loot in this match (run time only)
};

}  // namespace game
