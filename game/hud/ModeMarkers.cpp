/*
 * Turns the positions of mode objectives into labels on a full-size canvas. Each frame LateUpdate
 * picks a world point, or none, for all five markers and hands it to Place, which projects it
 * through the HUD manager and shows or hides the label. Objects of a mode that is not being played
 * count as absent, so their markers are hidden by the same path.
 */
#include "game/hud/ModeMarkers.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/hud/HUDManager.h"
#include "game/match/GameConfigData.h"
#include "game/modes/CaptureFlag.h"
#include "game/modes/PlantBomb.h"

namespace game {

using engine::UILayout;

namespace {

// The carrier's position wins over the object's own, and `lift` applies only to an object nobody
// carries.
std::optional<glm::vec3> Over(const MatchPlayer* carrier, glm::vec3 lying, float lift) {
    if (carrier) return carrier->transform().position() + glm::vec3(0, ModeMarkers::kOverCarrier, 0);
    return lying + glm::vec3(0, lift, 0);
}

}  // namespace

void ModeMarkers::Build(engine::Panel& parent, HUDManager& projection) {
    projection_ = &projection;
    auto* canvas = parent.Add<engine::Panel>("mode_markers");
    canvas->layout = UILayout::Fill();
    canvas->mayOverlap = true;
    canvas_ = canvas;
    // Marker adds its label to `canvas_`, so the canvas must be stored before this point.
    bomb_ = Marker("marker_bomb", "BOMB", {1, 0.45f, 0.3f, 1});
    siteA_ = Marker("marker_site_a", "A", {1, 0.9f, 0.4f, 1});
    siteB_ = Marker("marker_site_b", "B", {1, 0.9f, 0.4f, 1});
    caseA_ = Marker("marker_case_a", "CASE A", {0.55f, 0.75f, 1, 1});
    caseB_ = Marker("marker_case_b", "CASE B", {1, 0.55f, 0.5f, 1});
}

engine::Label* ModeMarkers::Marker(const char* id, const char* text, glm::vec4 color) {
    auto* l = canvas_->Add<engine::Label>(id, text);
    l->layout = {{0, 0}, {0, 0}, {0.5f, 1}, {0, 0}, {110, 30}};
    l->fontSize = 20;
    l->color = color;
    l->verbatim = true;
    l->mayOverlap = true;  // markers sit over whatever is behind them
    l->SetVisible(false);
    return l;
}

void ModeMarkers::Place(engine::Label* marker, std::optional<glm::vec3> world) {
    if (!marker) return;
    HUDManager* projection = projection_.get();
    // Having no point or no projection gives the same far-off value that GetScreenPos returns for
    // a point behind the camera, so one test covers all these cases.
    const glm::vec2 at = world && projection ? projection->GetScreenPos(*world) : glm::vec2(-9900);
    // Only the far-off value fails this test. A point at x = -300 still counts as on screen and is
    // placed beyond the edge.
    const bool onScreen = at.x > -9000;
    marker->SetVisible(onScreen);
    if (onScreen) marker->layout.position = at;
}

void ModeMarkers::LateUpdate() {
    const GameMode mode = CurrentGameMode.in(app());
    PlantingBomb* bomb = mode == GameMode::PlantBomb ? PlantingBomb::instance.get() : nullptr;
    Place(bomb_.get(), bomb ? Over(bomb->currentOwner.get(), bomb->transform().position(), 0.6f) : std::nullopt);
    // Place is called for both sites even without a bomb or a matching zone, as an empty point is
    // what hides a marker left from before. If two zones share a site id, the later one wins.
    for (int site = 0; site < 2; ++site) {
        std::optional<glm::vec3> where;
        if (bomb)
            for (const BombPlantZone& z : bomb->BombPlantZones)
                if (int(z.suteId) == site) where = z.BombPlantPoint + glm::vec3(0, 1.5f, 0);
        Place((site == 0 ? siteA_ : siteB_).get(), where);
    }
    CaptureFlagManager* flags = mode == GameMode::CaptureFlag ? CaptureFlagManager::instance.get() : nullptr;
    for (int id = 0; id < 2; ++id) {
        const SecretCase* c = flags ? flags->GetSecretCase(SecretCaseID(id)) : nullptr;
        std::optional<glm::vec3> where;
        // A case at its base leaves the point empty and so has no marker.
        if (c && c->caseState != CaseState::AtBase) where = Over(c->currentOwner.get(), c->transform().position(), 0.8f);
        Place((id == 0 ? caseA_ : caseB_).get(), where);
    }
}

// Markers are listed in a fixed order: bomb, sites, then cases. Those not built yet are skipped.
std::vector<std::string> ModeMarkers::shown() const {
    std::vector<std::string> ids;
    for (const auto* m : {bomb_.get(), siteA_.get(), siteB_.get(), caseA_.get(), caseB_.get()})
        if (m && m->visible()) ids.push_back(m->id());
    return ids;
}

}  // namespace game
