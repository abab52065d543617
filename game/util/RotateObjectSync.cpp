/*
 * Turns only about y, scaled by frame time: 30 degrees per second over 0.1 seconds gives 3.
 */
#include "game/util/RotateObjectSync.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

namespace game {

void RotateObjectSync::Update() {
    transform().Rotate({0, speed * float(app().time().deltaTime), 0}, true);
}

}  // namespace game
