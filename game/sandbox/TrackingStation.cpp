/*
 * Couples a monitor and its camera, two placed objects that start as parent and child and then
 * stand apart. The station finds the camera in Awake, borrows a texture in Start and repaints its
 * screen as OnCameraState reports. Damage and removal aimed at the camera are passed to the
 * station, and destroying the station returns the texture and destroys the camera.
 */
#include "game/sandbox/TrackingStation.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/MeshRenderer.h"
#include "game/combat/WeaponsPoolManager.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

constexpr const char* kScreen = "Screen";
// The screen's look: the camera's picture (lit blue until it is drawn) while it is live,
// dark when nothing is drawn.
constexpr glm::vec4 kLive{0.25f, 0.75f, 1.0f, 1}, kDark{0.18f, 0.18f, 0.2f, 1};

}  // namespace

// ---- the station ------------------------------------------------------------------------------

void TrackingStation::Awake() {
    InventoryObject::Awake();
    // The first match of each kind wins. The search has to happen here, since the camera's Start
    // detaches it from this object.
    for (engine::Transform* child : transform().children()) {
        engine::GameObject& o = child->gameObject();
        if (o.name() == kScreen && !renderer) renderer = o.GetComponent<engine::MeshRenderer>();
        if (auto* cam = o.GetComponent<TrackingCameraObject>(); cam && !trackingStationCamera) trackingStationCamera = cam;
    }
    if (TrackingCameraObject* cam = trackingStationCamera.get()) cam->trackingStation = this;
}

void TrackingStation::Start() {
    InventoryObject::Start();
    WeaponsPoolManager* pool = WeaponsPoolManager::instance.get();
    WeaponsPoolManager::RenderTextureHolder* holder = pool ? pool->GetRenderTexture(&gameObject()) : nullptr;
    if (!holder) return;
    currentRenderTexture = kPicturePrefix + std::to_string(holder->renderTexture);
    Show(currentRenderTexture);
    if (onRenderTexture) onRenderTexture(currentRenderTexture);
}

void TrackingStation::OnDestroy() {
    InventoryObject::OnDestroy();
    // A repeated call stops here, so the texture is released and the camera destroyed only once.
    if (destroying_) return;
    destroying_ = true;
    // The borrowed texture goes back at once, for the next station.
    if (WeaponsPoolManager* pool = WeaponsPoolManager::instance.get()) pool->ReleaseRenderTexture(&gameObject());
    // The detached camera is no longer a child, so it has to be destroyed explicitly.
    if (TrackingCameraObject* cam = trackingStationCamera.get(); cam && !cam->gameObject().isDestroyed())
        engine::GameObject::Destroy(&cam->gameObject());
}

// A rendering camera changes nothing when no texture was borrowed; one that stops darkens the
// screen either way.
void TrackingStation::OnCameraState(bool rendering, const std::string& notSupported) {
    if (rendering && !currentRenderTexture.empty()) Show(currentRenderTexture);
    else if (!rendering) SetAsNotSupported(notSupported);
}

void TrackingStation::SetAsNotSupported(const std::string& picture) { Show(picture); }

void TrackingStation::Show(const std::string& picture) {
    // Must be set first: live() compares it with the borrowed name, and the colour and picture
    // below follow from that.
    shownPicture = picture;
    if (engine::MeshRenderer* r = renderer.get()) {
        r->color = live() ? kLive : kDark;
        r->picture = live() ? currentRenderTexture : "";  // the camera's picture on the screen
    }
}

// ---- its camera -------------------------------------------------------------------------------

void TrackingCameraObject::Start() {
    InventoryObject::Start();
    if (transform().parent()) transform().SetParent(nullptr, true);  // made on the station, stands apart
}

void TrackingCameraObject::ApplyDamage(float val, int32_t fromWhom) {
    if (TrackingStation* station = trackingStation.get()) station->ApplyDamage(val, fromWhom);
}

void TrackingCameraObject::CallNetworkDestroy() {
    TrackingStation* station = trackingStation.get();
    // Sent through the station's own view rather than the camera's, so the call is addressed to
    // the station.
    if (station && station->view()) station->view()->Rpc("DestroySelfR", net::RpcTarget::All);
}

void TrackingCameraObject::DestroySelfR() {
    if (TrackingStation* station = trackingStation.get()) station->DestroySelfR();
}

}  // namespace game
