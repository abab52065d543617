/*
 * Turns a quality level and the player's shadow choice into the limits the renderer draws by;
 * fields a level does not mention keep the struct's defaults.
 */
#include "render/RenderQuality.h"

#include <algorithm>

#include "engine/core/App.h"
#include "game/util/Device.h"
#include "game/util/GameSettings.h"

namespace render {

using namespace game;

RenderQuality RenderQuality::ForLevel(int level, bool shadowsOn, bool strongDevice) {
    RenderQuality q;
    // Out-of-range levels fall to the nearest end: -1 draws as 0 and 7 as 2.
    switch (std::clamp(level, 0, 2)) {
        case 0:
            q.drawDistance = 150;
            q.effects = false;
            break;
        case 1:
            q.drawDistance = 400;
            break;
        default:
            q.drawDistance = 1000;
            q.shadowMaps = shadowsOn && strongDevice;
            break;
    }
    return q;
}

RenderQuality RenderQuality::OfGame(engine::App& app) {
    engine::App::Scope scope(app);
    // The shadow answer from ForLevel is overwritten below, so the device argument has no effect
    // here.
    RenderQuality q = ForLevel(GameSettings::GetQualityLevel(), *GameSettings::shadowsEnabled, true);
    q.shadowMaps = GameSettings::RealShadows();  // the same answer the characters' blob shadows follow
    return q;
}

}  // namespace render
