/*
 * Scales `angles` by the frame's time, so the turning speed does not depend on frame rate.
 */
#include "game/util/RotateObject.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

namespace game {

void RotateObject::Update() { transform().Rotate(angles * float(app().time().deltaTime)); }

}  // namespace game
