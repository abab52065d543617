#pragma once

namespace engine {
class App;
}

namespace render {

// What the renderer draws at a quality level. The game picks the level (GameSettings:
// 0 fastest, 1 fast, 2 the best) and the player the shadows; real shadow maps from the sun
// need the best level, shadows on and a strong device, else characters keep their blob
// shadows (the game shows those). Lower levels also draw less far and leave out effects.
struct RenderQuality {
    bool shadowMaps = false;
    int shadowMapSize = 2048;     // texels per side
    float shadowDistance = 70;    // metres in front of the camera that cast shadows
    float drawDistance = 1000;    // metres; farther objects are not drawn
    bool effects = true;          // MeshRenderer::isEffect objects

    static RenderQuality ForLevel(int level, bool shadowsOn, bool strongDevice);
    static RenderQuality Best() { return ForLevel(2, true, true); }
    // The App's current level, shadow setting and device class.
    static RenderQuality OfGame(engine::App& app);

    bool operator==(const RenderQuality&) const = default;
};

}  // namespace render
