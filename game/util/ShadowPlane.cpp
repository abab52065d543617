/*
 * Casts a line down through the object and puts the shadow renderer where it hits, or hides it
 * without a hit.
 */
#include "game/util/ShadowPlane.h"

#include "engine/core/GameObject.h"

namespace game {

std::optional<ShadowPlane::Hit> ShadowPlane::FlatGround(glm::vec3 from, glm::vec3 to, int /*layerMask*/) {
    // Equal heights are refused because the division below would be by zero.
    if (from.y < 0 || to.y > 0 || from.y == to.y) return std::nullopt;
    // From height 3 to -1, t is 3 / 4, where the line crosses y = 0.
    const float t = from.y / (from.y - to.y);
    const glm::vec3 point = from + (to - from) * t;
    return Hit{{point.x, 0, point.z}, {0, 1, 0}};
}

void ShadowPlane::Start() {
    // A renderer assigned beforehand is kept.
    if (!shadowPlane) shadowPlane = GetComponent<engine::MeshRenderer>();
}

void ShadowPlane::LateUpdate() {
    engine::MeshRenderer* renderer = shadowPlane.get();
    if (!renderer) return;
    const glm::vec3 at = transform().position();
    const glm::vec3 from = at + glm::vec3(0, kCastAbove, 0);
    const glm::vec3 to = at - glm::vec3(0, kCastBelow, 0);
    const LineCast& cast = *lineCast;
    hitinfo = cast ? cast(from, to, shadowPlaneLayers) : FlatGround(from, to, shadowPlaneLayers);
    renderer->rendererEnabled = hitinfo.has_value();
    // The lift along the normal keeps the plane just off the surface, on slopes too.
    if (hitinfo) renderer->transform().SetPosition(hitinfo->point + hitinfo->normal * kLift);
}

}  // namespace game
