#pragma once
#include "game/economy/BasePreviewPrefabItem.h"

// A gun of the catalogue: loot, drops and the shop's weapon list. Its preview model is the
// template "Prefabs/PreviewGuns/" + prebabName. The weapon tuning lives with the weapons.
class PlayerGunPrefabData : public BasePreviewPrefabItem {
public:
    bool isFinded = false;  // found as loot in this match (run time only)
};
