/*
 * Decides about once a second whether a security camera's picture is worth drawing, and switches
 * its camera, the shown picture and the station's callback together. Update asks ShouldRender and
 * acts only on a change or on the first decision. Awake leaves the drawing camera off until then,
 * and on a weak device Start disables the component so that no decision follows.
 */
#include "game/cameras/TrackingStationCamera.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Camera.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/util/Device.h"

namespace game {

namespace {

// Tests distance and front or back only, not the picture's edges: a point 20 m ahead or well to
// the side but slightly forward is in view, while one 26 m away is out.
bool OutOfView(const engine::Transform& viewer, glm::vec3 p) {
    if (glm::distance(viewer.position(), p) > TrackingStationCamera::kViewDistance) return true;
    const glm::vec3 local = glm::vec3(viewer.worldToLocalMatrix() * glm::vec4(p, 1));
    return local.z < TrackingStationCamera::kBehind;
}

float Facing(const engine::Transform& viewer, const engine::Transform& screen) {
    // The cosine between the two forwards: 1 when they point the same way, -1 when they are
    // opposed.
    return glm::dot(glm::normalize(viewer.forward()), glm::normalize(screen.forward()));
}

}  // namespace

void TrackingStationCamera::Awake() {
    match_ = &MatchContext::Of(app());
    if (engine::Camera* c = myCam.get()) c->isActive = false;
}

void TrackingStationCamera::Start() {
    transform().SetParent(nullptr, true);
    if (Device::IsWeakDevice()) {
        supported_ = false;
        if (engine::Camera* c = myCam.get()) c->gameObject().SetActive(false);
        shownPicture = notSupportedTexture;
        if (onStateChanged) onStateChanged(false, false);
        SetEnabled(false);  // for good
    }
}

void TrackingStationCamera::SetRenderTexture(const std::string& picture) {
    renderTexture = picture;
    if (engine::Camera* c = myCam.get()) c->targetTexture = picture;
}

bool TrackingStationCamera::ShouldRender(const engine::Camera& viewerCam, int fps) const {
    const engine::Transform& v = viewerCam.transform();
    const engine::Transform* station = trackingStation ? &trackingStation->transform() : nullptr;
    const bool selfOut = OutOfView(v, transform().position());
    const bool stationOut = !station || OutOfView(v, station->position());
    // One of the two in view is enough, and a missing station counts as out.
    if ((selfOut && stationOut) || fps <= kMinFps) return false;
    const engine::Transform& body = renderer ? renderer->transform() : transform();
    // A limit of -0.5 accepts up to 120 degrees between the forwards; at 150 the cosine is about
    // -0.87 and the station's screen has to pass instead.
    if (Facing(v, body) >= kMinFacing) return true;
    return station && Facing(v, *station) >= kMinFacing;
}

void TrackingStationCamera::Update() {
    const double now = app().time().time;
    // bufTime_ starts far in the past, so the first Update decides at once.
    if (now - bufTime_ < kCheckSeconds) return;
    bufTime_ = now;
    engine::Camera* v = viewer ? viewer() : engine::Camera::MainOf(app());
    // With neither a callback nor a controller, 60 lies above the limit and the frame rate does
    // not prevent drawing.
    int fps = 60;
    if (frameRate) fps = frameRate();
    else if (GameController* gc = match_->controller()) fps = gc->fpsMeter.currentFPS;
    const bool render = v && ShouldRender(*v, fps);
    // The first decision always tells the station: its screen starts out on the texture.
    if (render && (!rendering_ || !decided_)) StartRendering();
    else if (!render && (rendering_ || !decided_)) StopRendering();
    decided_ = true;
}

void TrackingStationCamera::StartRendering() {
    rendering_ = true;
    if (engine::Camera* c = myCam.get()) {
        // The target is set before the camera goes active, so it does not draw anywhere else
        // first.
        c->targetTexture = renderTexture;
        c->isActive = true;
    }
    shownPicture = renderTexture;
    if (onStateChanged) onStateChanged(true, true);
}

void TrackingStationCamera::StopRendering() {
    rendering_ = false;
    if (engine::Camera* c = myCam.get()) c->isActive = false;
    shownPicture = notSupportedTexture;
    if (onStateChanged) onStateChanged(false, false);
}

}  // namespace game
