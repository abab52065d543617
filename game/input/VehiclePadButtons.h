#pragma once
#include <glm/glm.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "game/util/Texts.h"

namespace game {

// One round button of a vehicle's touch panel, anchored to a screen corner. Its caption is
// the player's language's text keyed by the button's id (`text` where there is none).
inline engine::Button* VehiclePadButton(engine::Panel& panel, const char* id, const char* text, glm::vec2 anchor,
                                        glm::vec2 offset, glm::vec2 size = {120, 120}) {
    auto* b = panel.Add<engine::Button>(id, Texts::Get(id, text));
    b->layout = engine::UILayout::At(anchor, offset, size);
    return b;
}

// A clear panel filling the screen, for a group of buttons shown together.
inline engine::Panel* VehicleButtonGroup(engine::Panel& parent, const char* id) {
    auto* p = parent.Add<engine::Panel>(id);
    p->layout = engine::UILayout::Fill();
    p->color = {0, 0, 0, 0};
    return p;
}

}  // namespace game
