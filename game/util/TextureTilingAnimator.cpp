#include "game/util/TextureTilingAnimator.h"

#include "engine/core/App.h"

void TextureTilingAnimator::Update() {
    offset += texOffsetSpeed * float(app().time().deltaTime);
}
