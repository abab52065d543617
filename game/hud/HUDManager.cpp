/*
 * Hangs name plates over characters and floats damage numbers up the screen, both drawn on the
 * canvas made by Build. Join and leave events move plates between `huds`, the ones in use, and a
 * pool. LateUpdate first lets AimTest stamp `lastAtGunPointTime` on the plates that may show, then
 * hides or places each plate by that stamp, and last animates the numbers. World points reach the
 * canvas through ViewportPoint and GetScreenPos. Awake and Build must come before Start, which
 * needs the match context and may need the canvas for new plates.
 */
#include "game/hud/HUDManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIRoot.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterLayers.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"

namespace game {

namespace {

// The mark for "no position". LateUpdate compares against it exactly, so it must be returned
// unchanged, with no offset added.
constexpr glm::vec2 kOffScreen{-9900, -9900};

// Each character's head: found once (a walk of every part), then kept by handle.
engine::Collider* HeadOf(CharacterMotor& c, HeadCache& heads) {
    // The key is a bare address, which a new character can reuse after an old one is destroyed. A
    // cached head therefore counts only while its handle still resolves and its parent motor is
    // this very character.
    auto it = heads.find(&c);
    if (it != heads.end() && it->second && it->second->GetComponentInParent<CharacterMotor>() == &c)
        return it->second.get();
    // Only entries whose collider is gone are dropped, so the map can stay above 64 while that
    // many heads are alive.
    if (heads.size() > 64) std::erase_if(heads, [](const auto& h) { return !h.second; });
    for (BodyPartDmgReceiver* r : c.gameObject().GetComponentsInChildren<BodyPartDmgReceiver>())
        if (r->bodyPart == BodyPart::Head)
            if (auto* col = r->gameObject().GetComponent<engine::Collider>()) {
                heads[&c] = engine::Ref<engine::Collider>(col);
                return col;
            }
    // A miss is not stored: a character without a head collider has its parts walked again on the
    // next call.
    return nullptr;
}

// Without a head collider the point falls back to 1.6 above the character's position, so plates
// and sight lines still have a target.
glm::vec3 HeadPoint(CharacterMotor& c, HeadCache& heads) {
    if (engine::Collider* h = HeadOf(c, heads)) return h->transform().position();
    return c.transform().position() + glm::vec3(0, 1.6f, 0);
}

// Where the plate hangs: a little over the head.
glm::vec3 HudPivot(CharacterMotor& c, HeadCache& heads) { return HeadPoint(c, heads) + glm::vec3(0, 0.45f, 0); }

float Random01() { return float(std::rand()) / float(RAND_MAX); }

}  // namespace

void HUDManager::Awake() {
    instance.Claim(this, false);
    match_ = &MatchContext::Of(app());
}

void HUDManager::Build(engine::Panel& parent) {
    auto* canvas = parent.Add<engine::Panel>("name_plates");
    canvas->layout = engine::UILayout::Fill();
    canvas_ = canvas;
    // One plate made in advance.
    platePool_.push_back(std::make_unique<PlayerUIHUD>(*canvas->Add<engine::Panel>("plate")));
    platePool_.back()->Hide();
}

void HUDManager::Start() {
    events_.Add(*GameController::PlayerJoined, [this](PlayerRef p) {
        GameController* gc = match_->controller();
        CharacterMotor* c = AsCharacter(p.get());
        if (c && gc && p.get() != gc->OurPlayer.get()) AddPlate(*c);
    });
    events_.Add(*GameController::PlayerDisconnected, [this](PlayerRef p) {
        if (CharacterMotor* c = AsCharacter(p.get())) RemovePlate(c->viewId());
    });
    // Characters already in the room get their plates here, since their join event may have passed
    // before the subscription. One seen both ways gets a single plate, because AddPlate ignores a
    // view id it already holds.
    if (GameController* gc = match_->controller())
        for (CharacterMotor* c : RoomCharacters(gc))
            if (c != OurCharacter(gc)) AddPlate(*c);
}

// Takes a pooled plate if there is one and makes a new one otherwise. The plate starts hidden and
// unstamped, so it appears only after a sight test passes it. Without a controller the team colour
// is white.
void HUDManager::AddPlate(CharacterMotor& c) {
    for (const auto& h : huds)
        if (h->id == c.viewId()) return;
    std::unique_ptr<PlayerUIHUD> plate;
    if (!platePool_.empty()) {
        plate = std::move(platePool_.back());
        platePool_.pop_back();
    } else {
        plate = std::make_unique<PlayerUIHUD>(*canvas_->Add<engine::Panel>("plate"));
    }
    GameController* gc = match_->controller();
    plate->Attach(c, gc ? gc->GetTeamColor(c.team) : glm::vec4(1));
    plate->lastAtGunPointTime = -1;
    plate->Hide();
    huds.push_back(std::move(plate));
}

void HUDManager::RemovePlate(int32_t viewId) {
    auto it = std::find_if(huds.begin(), huds.end(), [&](const auto& h) { return h->id == viewId; });
    if (it == huds.end()) return;
    (*it)->Hide();
    (*it)->player.reset();
    // The move leaves a null pointer in `huds`, so the erase must follow at once: the loops over
    // `huds` dereference each entry without a check.
    platePool_.push_back(std::move(*it));
    huds.erase(it);
}

void HUDManager::ShowHUDofPlayer(CharacterMotor& c, bool show) {
    for (auto& h : huds)
        if (h->id == c.viewId() && !show) h->Hide();
}

engine::Camera* HUDManager::Cam() const { return engine::Camera::MainOf(app()); }

// Projects by similar triangles: at depth z the view is z * t high on either side of its centre.
// With a 60 degree field of view t is about 0.577, so a point 2.885 up at depth 10 gives 0.5 +
// 2.885 / 5.77 * 0.5 = 0.75. Behind the camera the negative depth mirrors x and y, so callers must
// check z before using them.
std::optional<glm::vec3> HUDManager::ViewportPoint(glm::vec3 point) const {
    engine::Camera* cam = Cam();
    if (!cam) return std::nullopt;
    const glm::vec3 local = glm::vec3(cam->transform().worldToLocalMatrix() * glm::vec4(point, 1));
    const glm::vec2 screen = engine::UIRoot::Of(app()).screenSize();
    // A screen of zero height would divide by zero, so 16:9 stands in.
    const float aspect = screen.y > 0 ? screen.x / screen.y : 16.0f / 9.0f;
    const float t = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    // A point almost in the camera's own plane would divide by nearly zero; it gets the centre and
    // keeps its depth.
    if (std::abs(local.z) < 1e-4f) return glm::vec3(0.5f, 0.5f, local.z);
    return glm::vec3(0.5f + local.x / (local.z * t * aspect) * 0.5f, 0.5f + local.y / (local.z * t) * 0.5f, local.z);
}

glm::vec2 HUDManager::GetScreenPos(glm::vec3 point) const {
    std::optional<glm::vec3> v = ViewportPoint(point);
    if (!v || v->z < 0) return kOffScreen;
    const glm::vec2 canvas = engine::UIRoot::Of(app()).canvasSize();
    // Canvas y runs down from the top while viewport y runs up, hence the flip: (0.5, 0.75) on a
    // 1920 by 1080 canvas becomes (960, 270). Nothing is clamped, so a point in front but to the
    // side lands outside the canvas.
    return {v->x * canvas.x, (1 - v->y) * canvas.y};
}

// Needs our character to exist, which LateUpdate checks before calling.
void HUDManager::AimTest() {
    GameController* gc = match_->controller();
    CharacterMotor* self = OurCharacter(gc);
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    const ArenaScript* arena = match_->arena();
    const float range = arena ? arena->HUD_RaycastDist : 500;
    const double now = app().time().time;
    const glm::vec3 eye = HeadPoint(*self, heads_);
    engine::Collider* ownHead = HeadOf(*self, heads_);
    for (auto& h : huds) {
        // The stamp is cleared first, so every `continue` below leaves the plate to be hidden by
        // LateUpdate.
        h->lastAtGunPointTime = -1;
        CharacterMotor* c = h->player.get();
        if (!c) continue;
        engine::Collider* head = HeadOf(*c, heads_);
        const glm::vec3 target = HeadPoint(*c, heads_);
        std::optional<glm::vec3> v = ViewportPoint(target);
        // The margins let a head slightly outside the picture pass, so its plate can show as it
        // comes into view between two tests. The range limits depth along the view, not straight
        // distance.
        if (!v || v->z < 0 || v->z > range || v->x < -0.1f || v->x > 1.1f || v->y < -0.2f || v->y > 1.1f) continue;
        if (gc->IsTeamMate(c->team)) {
            h->lastAtGunPointTime = now;
            continue;
        }
        if (!physics || !head) continue;
        // Hit volumes and the world; the walking capsules are left out (a capsule wraps its head).
        const uint32_t mask = engine::kAllLayers & ~engine::LayerBit(CharacterLayers::kPlayer);
        // The first hit that is not ours decides, which relies on the hits coming nearest first.
        // With own head, wall, enemy head, the first is skipped, the wall ends the loop and the
        // enemy stays unstamped.
        for (const engine::RaycastHit& hit : physics->RaycastAll(eye, target - eye, range, mask)) {
            if (hit.collider == ownHead) continue;
            // Our other body parts and anything else under our root object must not block the ray
            // that starts inside our head.
            if (hit.collider && &hit.collider->transform().root().gameObject() == &self->gameObject()) continue;
            if (hit.collider == head) h->lastAtGunPointTime = now;
            break;
        }
    }
}

void HUDManager::LateUpdate() {
    GameController* gc = match_->controller();
    CharacterMotor* self = OurCharacter(gc);
    const double now = app().time().time;
    // A negative time forces the first test at once. The tiny tolerance keeps rounding from
    // pushing a test that is just due into the next frame.
    if (self && (lasrRayTime < 0 || now - lasrRayTime >= kAimTestSeconds - 1e-9)) {
        lasrRayTime = now;
        AimTest();
    }
    if (self) {
        for (auto& h : huds) {
            CharacterMotor* c = h->player.get();
            // Death hides the plate in the same frame, without waiting for the next sight test.
            if (!c || !c->IsAlive() || h->lastAtGunPointTime < 0) {
                h->Hide();
                continue;
            }
            // The stamp may be some frames old, but the position is worked out anew each frame, so
            // a plate follows its character and hides as soon as the head point falls behind the
            // camera.
            const glm::vec2 at = GetScreenPos(HudPivot(*c, heads_));
            if (at == kOffScreen) {
                h->Hide();
                continue;
            }
            h->PlaceAt(at);
            const PlayerInfo& info = c->health().playerInfo;
            // The floor of 1 avoids dividing by a zero maximum; 75 of 150 gives a fill of 0.5.
            h->SetHP(float(info.hp) / std::max<float>(1, info.max_hp));
            h->SetArmor(float(info.armor) / std::max<float>(1, info.MaxArmor));
        }
    }
    // The damage numbers rise, grow and fade; a finished one goes back to the pool.
    const glm::vec2 canvas = engine::UIRoot::Of(app()).canvasSize();
    for (DamageNumber& n : numbers_) {
        engine::Label* l = n.label.get();
        if (!l || n.at < 0) continue;
        // Clamped to 1 so that a late frame ends exactly on the final look. Halfway through, t =
        // 0.5 gives scale 1.45 and opacity 0.65.
        const float t = float(std::min(1.0, (now - n.at) / kNumberSeconds));
        l->scale = glm::vec2(1 + 0.9f * t);
        // Canvas y grows downward, so subtracting the rise moves the number up.
        l->layout.position = n.from - n.rise * t;
        l->SetOpacity(1 - 0.7f * t);
        if (t >= 1) {
            l->SetVisible(false);
            n.at = -1;
        }
    }
    (void)canvas;
}

void HUDManager::ShowTextDamage(float damage, glm::vec3 point) {
    // A label is free when its start time is negative, so the list grows only to the largest
    // number shown at once.
    auto it = std::find_if(numbers_.begin(), numbers_.end(), [](const DamageNumber& n) { return n.at < 0 && n.label; });
    if (it == numbers_.end()) {
        auto* l = canvas_->Add<engine::Label>("damage_number", "");
        l->layout = {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {90, 36}};
        l->fontSize = 26;
        l->verbatim = true;
        l->mayOverlap = true;
        numbers_.push_back({l});
        // Adding to the vector can invalidate iterators, so the new entry is looked up again.
        it = numbers_.end() - 1;
    }
    engine::Label* l = it->label.get();
    const glm::vec2 canvas = engine::UIRoot::Of(app()).canvasSize();
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", damage);
    l->text = text;
    l->color = dmgTextColor;
    l->scale = {1, 1};
    l->SetOpacity(1);
    l->SetVisible(true);
    // The start is fixed here and does not follow the world point later. The sideways spread is up
    // to 2% of the canvas width either way, and the rise 7 to 9% of its height: about 76 to 97 on
    // a height of 1080.
    it->from = GetScreenPos(point) + glm::vec2((Random01() - 0.5f) * canvas.x * 0.04f, 0);
    it->rise = {0, canvas.y * 0.07f + Random01() * canvas.y * 0.02f};
    it->at = app().time().time;
    l->layout.position = it->from;
}

size_t HUDManager::numbersOnShow() const {
    return size_t(std::count_if(numbers_.begin(), numbers_.end(), [](const DamageNumber& n) { return n.at >= 0; }));
}

std::vector<std::string> HUDManager::shownNames() const {
    std::vector<std::string> out;
    for (const auto& h : huds)
        if (!h->hidden) out.push_back(h->name());
    return out;
}

}  // namespace game
