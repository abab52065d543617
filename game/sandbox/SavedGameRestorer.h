#pragma once
#include "engine/core/Component.h"

namespace game {

class MatchContext;

// In a map scene: when this client created the room of a saved game it is reopening, it
// places the saved objects as room objects once our character is in. Only names of
// placeable items with a template, finite positions and at most the map's object limit.
class SavedGameRestorer : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    int restoredCount = -1;  // -1 until the restore ran
private:
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
