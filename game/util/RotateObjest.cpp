/*
 * Adds a turn of `angles` times the frame's seconds each update.
 */
#include "game/util/RotateObjest.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

void RotateObjest::Update() { transform().Rotate(angles * float(app().time().deltaTime)); }
