#include "game/character/CharacterBlobShadow.h"

#include <cmath>

#include "engine/core/AppLocal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/ui/UIRoot.h"
#include "engine/core/GameObject.h"
#include "game/character/CharacterMotor.h"
#include "game/util/Device.h"
#include "game/util/GameSettings.h"

namespace game {

namespace {

constexpr float kCastAbove = 0.1f;
constexpr float kCastBelow = 10;
constexpr float kLift = 0.02f;  // off the surface, so it does not flicker into it

// The point in the camera's viewport: x, y 0..1 across the screen, z the distance in
// front of the camera.
glm::vec3 ViewportPoint(const engine::Camera& camera, glm::vec3 world, float aspect) {
    const engine::Transform& t = camera.transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    if (local.z <= 0) return {0.5f, 0.5f, local.z};
    const float halfHeight = local.z * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    return {0.5f + local.x / (2 * halfHeight * aspect), 0.5f + local.y / (2 * halfHeight), local.z};
}

// The camera the scene is drawn with, looked up once a frame for all the copies: finding
// it walks every component of the world.
struct FrameCamera {
    uint64_t frame = ~uint64_t(0);
    engine::Ref<engine::Camera> camera;
};
engine::AppLocal<FrameCamera> frameCamera;

engine::Camera* CameraThisFrame(engine::App& app) {
    FrameCamera& cached = frameCamera.in(app);
    if (cached.frame != app.time().frameCount) {
        cached.frame = app.time().frameCount;
        cached.camera = engine::Camera::MainOf(app);
    }
    return cached.camera.get();
}

}  // namespace

void CharacterBlobShadow::Awake() {
    motor_ = GetComponent<CharacterMotor>();
    if (shadowPlane && Device::IsWeakDevice()) shadowPlane->SetActive(false);
}

// Only copies show the blob, and none while real shadows are on.
void CharacterBlobShadow::Start() {
    if (!motor_->isMine() && shadowPlane) shadowPlane->SetActive(false);
    if (shadowPlane && GameSettings::RealShadows()) shadowPlane->SetActive(false);
    // The blob stands in whenever the window draws no real shadows (shadows off, a lower
    // quality level or a device short of a strong one).
    events_.Add(*GameSettings::ShadowsToggled, [this](bool) { EnableShadow(!GameSettings::RealShadows()); });
    events_.Add(*GameSettings::QualityLevelChanged, [this](int, bool) { EnableShadow(!GameSettings::RealShadows()); });
}

void CharacterBlobShadow::OnDestroy() { events_.Clear(); }

void CharacterBlobShadow::LateUpdate() {
    if (!motor_->isMine()) UpdateBlobShadow();
}

void CharacterBlobShadow::EnableShadow(bool enable) {
    if (shadowPlane) shadowPlane->SetActive(enable && !Device::IsWeakDevice());
}

void CharacterBlobShadow::UpdateBlobShadow() {
    engine::GameObject* plane = shadowPlane.get();
    if (!plane || Device::IsWeakDevice() || GameSettings::RealShadows() || !motor_->IsAlive() || motor_->isInCar())
        return;
    engine::Camera* camera = CameraThisFrame(app());
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!camera || !physics) return;
    const glm::vec2 screen = engine::UIRoot::Get().screenSize();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 16.0f / 9.0f;
    viewPos = ViewportPoint(*camera, transform().position(), aspect);
    // Far away or off screen the shadow is not worth a cast: it goes.
    if (viewPos.z < 0 || viewPos.z > kShadowFarthest || viewPos.x < -0.5f || viewPos.x > 1.5f || viewPos.y < -0.4f ||
        viewPos.y > 1.3f) {
        plane->SetActive(false);
        return;
    }
    const glm::vec3 at = transform().position();
    const auto hit = physics->Linecast(at + glm::vec3(0, kCastAbove, 0), at - glm::vec3(0, kCastBelow, 0),
                                       shadowPlaneLayers);
    plane->SetActive(hit.has_value());
    if (!hit) return;
    plane->transform().SetPositionAndRotation(hit->point + hit->normal * kLift,
                                              glm::quat(glm::vec3(0, 1, 0), glm::normalize(hit->normal)));
}

}  // namespace game
