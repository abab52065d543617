#include "game/enemies/PlayerBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/enemies/InvZombie.h"
#include "game/enemies/MapNavigation.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

constexpr float kCornerReached = 0.7f;
constexpr float kChestHeight = 1.2f;
constexpr double kStuckSeconds = 1.5;

float Flat(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool TeamMode(GameMode m) {
    return m == GameMode::TeamFight || m == GameMode::CaptureFlag || m == GameMode::PlantBomb ||
           m == GameMode::BattleRoyaleTeams;
}

}  // namespace

void PlayerBot::Awake() {
    match_ = &MatchContext::Of(app());
    motor_ = GetComponent<CharacterMotor>();
    strafePhase_ = app().random().Range(0.0f, 6.28f);
    events_.Add(*GameController::PlayerKilled, [this](PlayerRef victim) {
        if (CharacterMotor* c = AsCharacter(victim.get())) OnSomeoneKilled(c);
    });
    // The results table after a period: the players read it, and so the bots wait a while.
    events_.Add(*GameController::MatchFinished, [this] { pausedUntil_ = app().time().time + kResultsSeconds; });
    events_.Add(*GameController::ContinueMatch, [this] { pausedUntil_ = 0; });
}

void PlayerBot::OnDestroy() { events_.Clear(); }  // the character goes with it: nothing to release

// The match credits our own character with its kills and deaths; the driver of a computer
// player does the same for it, and its counters go to everyone as a player's do.
void PlayerBot::OnSomeoneKilled(CharacterMotor* victim) {
    if (!driving() || !motor_) return;
    if (victim == motor_) {
        motor_->HandleMyDeath();
        return;
    }
    if (victim->health().LastKiller.get() == motor_) motor_->HandleFrag(victim);
}

bool PlayerBot::driving() const { return motor_ && motor_->isMine(); }

glm::vec3 PlayerBot::Eye() const { return transform().position() + glm::vec3(0, kEyeHeight, 0); }

bool PlayerBot::CanSee(glm::vec3 point) const {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics) return true;
    // Walls and floors of the map only: characters and zombies do not hide each other.
    return !physics->Linecast(Eye(), point, engine::LayerBit(0)).has_value();
}

// Against zombies every character is a friend: no shot goes while one stands in the line.
bool PlayerBot::FriendInTheWay(glm::vec3 aimPoint) const {
    if (*CurrentGameMode != GameMode::ZombieSurvival) return false;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics) return false;
    const glm::vec3 eye = Eye();
    for (const engine::RaycastHit& hit :
         physics->RaycastAll(eye, aimPoint - eye, glm::distance(eye, aimPoint) + 1, CombatLayers::kShotTargets)) {
        if (!hit.gameObject) continue;
        CharacterMotor* c = hit.gameObject->GetComponentInParent<CharacterMotor>();
        if (c == motor_) continue;
        return c != nullptr;  // the first thing the shot meets
    }
    return false;
}

void PlayerBot::Update() {
    if (!driving()) return;
    const double now = app().time().time;
    if (now >= nextThink_) {
        nextThink_ = now + kThinkSeconds;
        Think(now);
    }
    Drive(float(app().time().deltaTime), now);
}

void PlayerBot::Think(double now) {
    enemy_.reset();
    zombie_.reset();
    sees_ = false;
    if (!motor_->IsAlive()) return;
    const glm::vec3 at = transform().position();
    const GameMode mode = *CurrentGameMode;
    float best = std::numeric_limits<float>::max();
    glm::vec3 bestPoint{0};
    int32_t bestId = 0;
    bool bestSeen = false;
    auto consider = [&](glm::vec3 p, int32_t id, auto assign) {
        const float d = glm::distance(p, at);
        if (d > kSightRange * 2) return;
        const bool seen = d <= kSightRange && CanSee(p + glm::vec3(0, kChestHeight, 0));
        // A target in sight beats a nearer one behind a wall.
        if ((seen && !bestSeen) || (seen == bestSeen && d < best)) {
            best = d;
            bestPoint = p;
            bestId = id;
            bestSeen = seen;
            assign();
        }
    };
    if (mode == GameMode::ZombieSurvival) {
        for (InvZombie* z : *InvZombie::all)
            if (!z->IsDead()) consider(z->transform().position(), z->viewId(), [&] { zombie_ = z; });
    } else {
        for (CharacterMotor* c : RoomCharacters(match_->controller())) {
            if (c == motor_ || !c->IsAlive()) continue;
            if (TeamMode(mode) && c->team == motor_->team) continue;
            consider(c->transform().position(), c->viewId(), [&] {
                enemy_ = c;
                zombie_.reset();
            });
        }
    }
    sees_ = bestId != 0 && bestSeen;
    aim_.Track(sees_ ? bestId : 0, now, app().random());

    // Where to walk: at what it sees, to what the modes offer, to the nearest enemy known,
    // or about the map.
    std::optional<glm::vec3> goal;
    if (bestId != 0 && (sees_ || goalProviders->empty())) goal = bestPoint;
    if (!goal) {
        float nearest = std::numeric_limits<float>::max();
        for (const GoalProvider& offer : *goalProviders)
            if (auto p = offer(*motor_); p && glm::distance(*p, at) < nearest) {
                nearest = glm::distance(*p, at);
                goal = p;
            }
    }
    if (!goal && bestId != 0) goal = bestPoint;
    if (!goal && (!hasGoal_ || Flat(goal_, at) < 2)) {
        ArenaScript* arena = match_->arena();
        if (engine::Transform* p = arena ? arena->GetRandomRespawnPoint() : nullptr) goal = p->position();
    }
    if (!goal && hasGoal_) goal = goal_;
    if (goal && (now >= nextRepath_ || !hasGoal_ || glm::distance(*goal, goal_) > 2)) Repath(*goal, now);
}

void PlayerBot::Repath(glm::vec3 goal, double now) {
    goal_ = goal;
    hasGoal_ = true;
    nextRepath_ = now + kRepathSeconds;
    path_.clear();
    corner_ = 0;
    if (!MapNavigation::Ensure(app())) {
        path_ = {transform().position(), goal};  // no mesh: straight at it
        corner_ = 1;
        return;
    }
    const engine::NavMesh* mesh = engine::NavWorld::Get()->mesh();
    engine::NavPath found;
    const engine::NavStatus status = mesh->FindPath(transform().position(), goal, found);
    if (status == engine::NavStatus::Ok || status == engine::NavStatus::Unreachable) {
        path_ = std::move(found.corners);
        corner_ = path_.size() > 1 ? 1 : 0;
    }
}

void PlayerBot::Drive(float dt, double now) {
    if (now < pausedUntil_) {
        if (firing_) motor_->StopShooting();
        firing_ = false;
        motor_->moveNormalDir = {0, 0};
        return;
    }
    if (!motor_->IsAlive()) {
        if (firing_) motor_->StopShooting();
        firing_ = false;
        motor_->moveNormalDir = {0, 0};
        if (respawnAt_ < 0) respawnAt_ = now + kRespawnSeconds;
        if (now >= respawnAt_) {
            respawnAt_ = -1;
            hasGoal_ = false;
            motor_->health().Respawn();
        }
        return;
    }
    respawnAt_ = -1;
    const glm::vec3 at = transform().position();
    while (corner_ < path_.size() && Flat(path_[corner_], at) < kCornerReached) ++corner_;
    glm::vec3 walk(0);
    if (corner_ < path_.size()) {
        walk = path_[corner_] - at;
        walk.y = 0;
    }

    // The target's chest, where it is now.
    std::optional<glm::vec3> target;
    if (sees_) {
        if (CharacterMotor* e = enemy_.get(); e && e->IsAlive()) target = e->transform().position();
        if (InvZombie* z = zombie_.get(); z && !z->IsDead()) target = z->transform().position();
    }
    PlayerWeaponManager* weapons = GetComponent<PlayerWeaponManager>();
    if (target) {
        const glm::vec3 chest = *target + glm::vec3(0, kChestHeight, 0);
        const glm::vec3 look = aim_.Step(Eye(), chest, dt, now, app().random());
        motor_->SetTargetAndLookPoint(look, 1);
        // The gun goes where the bot looks, as a player's goes where the camera looks.
        if (weapons) {
            weapons->bulletTargetPoint = look;
            weapons->hasBulletTargetPoint = true;
        }
        BaseWeaponScript* gun = weapons ? weapons->currentWeapon() : nullptr;
        if (gun && gun->ammo <= 0 && !gun->isReloading) weapons->Reload();  // the reload button
        const bool shoot = aim_.CanFire(now) && !FriendInTheWay(look);
        // An automatic gun is held down; any other is tapped, each press one shot.
        const bool automatic = gun && gun->isAutomatic();
        if (shoot && (!firing_ || (!automatic && now - lastPress_ >= kTapSeconds))) {
            if (firing_) motor_->StopShooting();
            motor_->StartShoot(0);
            ++shotsStarted_;
            lastPress_ = now;
        }
        if (!shoot && firing_) motor_->StopShooting();
        firing_ = shoot;
        if (Flat(*target, at) < kCloseEnough) walk = glm::vec3(0);
    } else {
        if (firing_) motor_->StopShooting();
        firing_ = false;
        const glm::vec3 ahead = glm::length(walk) > 0.01f ? at + glm::normalize(walk) * 5.0f : at + transform().forward();
        aim_.SetDirection(ahead + glm::vec3(0, kEyeHeight, 0) - Eye());
        motor_->SetTargetAndLookPoint(ahead + glm::vec3(0, kEyeHeight, 0), 1);
        if (weapons) {
            weapons->bulletTargetPoint = ahead + glm::vec3(0, kEyeHeight, 0);
            weapons->hasBulletTargetPoint = true;
        }
    }

    // The stick in the body's own frame: forward is where it now faces.
    glm::vec2 stick(0);
    if (glm::length(walk) > 0.01f) {
        const glm::vec3 local = glm::inverse(transform().rotation()) * glm::normalize(walk);
        stick = glm::vec2(local.x, local.z);
    } else if (target) {
        // Sidestep while shooting; too close, step back to get a shot in.
        if (Flat(*target, at) < kTooClose)
            stick = {0, -0.6f};
        else
            stick = {0.6f * std::sin(float(now) * 1.3f + strafePhase_), 0};
    }
    if (glm::length(stick) > 1) stick = glm::normalize(stick);
    motor_->moveNormalDir = stick;

    // Walking but going nowhere: hop and plan again.
    if (glm::length(walk) < 0.01f || glm::distance(at, progressFrom_) > 0.3f) {
        progressFrom_ = at;
        progressSince_ = now;
    } else if (now - progressSince_ > kStuckSeconds) {
        motor_->Jump();
        progressSince_ = now;
        nextRepath_ = 0;
    }
}

}  // namespace game
