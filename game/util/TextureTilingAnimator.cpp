/*
 * Adds speed times frame time to the texture offset.
 */
#include "game/util/TextureTilingAnimator.h"

#include "engine/core/App.h"

namespace game {

void TextureTilingAnimator::Update() {
    offset += texOffsetSpeed * float(app().time().deltaTime);
}

}  // namespace game
