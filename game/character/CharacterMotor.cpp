/*
 * Ties the parts of one character together and represents it in the match. Awake reads team, skin
 * and bot name from the view's instantiation data and collects the parts; Start then registers the
 * character with the GameController, and OnDestroy signs it off. Update moves only a character
 * this client controls, while kills, deaths and restarts are passed on to scoring and health.
 * Those forwards and IsAlive use pointers set in Awake without a check, so Awake must have run.
 */
#include "game/character/CharacterMotor.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/CharacterBlobShadow.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterLayers.h"
#include "game/character/CharacterScoring.h"
#include "game/character/CharacterSync.h"
#include "game/character/ComputerPlayer.h"
#include "game/character/JetPack.h"
#include "game/character/SeatState.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/match/MultiplayerController.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

bool CharacterMotor::isInCar() const { return seat_ && seat_->isInCar; }

// Returns the part already on the object or adds one, so a part from a template is not doubled.
template <class Part>
Part* CharacterMotor::FindOrAddPart() {
    if (Part* part = GetComponent<Part>()) return part;
    return gameObject().AddComponent<Part>();
}

void CharacterMotor::Awake() {
    match_ = &MatchContext::Of(app());
    view_ = GetComponentInParent<net::NetworkView>();
    characterController = GetComponent<engine::CharacterController>();
    myJetPack = GetComponent<JetPack>();
    // The setting belongs to the physics world, not to one character, so it is changed only if the
    // two layers still collide.
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
        physics && physics->GetLayerCollision(CharacterLayers::kPlayer, CharacterLayers::kBodyPart))
        physics->SetLayerCollision(CharacterLayers::kPlayer, CharacterLayers::kBodyPart, false);
    if (view_) {
        const net::Array& data = view_->instantiationData();
        // A team set beforehand wins over the data. A value of another type or above TeamB is
        // ignored and the team stays UnDef.
        if (team == TeamID::UnDef && !data.empty())
            if (const uint8_t* t = data[0].AsU8(); t && *t <= uint8_t(TeamID::TeamB)) team = TeamID(*t);
        if (data.size() > 1)
            if (const uint8_t* s = data[1].AsU8()) skinIndex = *s;
        // A third entry marks a bot. Its name is cut to 32 bytes, and an existing ComputerPlayer
        // keeps its own.
        if (data.size() > 2)
            if (const std::string* name = data[2].AsString(); name && !GetComponent<ComputerPlayer>())
                gameObject().AddComponent<ComputerPlayer>()->name = name->substr(0, 32);
    }
    // The templates bring every part; a bare object (tests, tools) gets them here.
    health_ = FindOrAddPart<CharacterHealth>();
    scoring_ = FindOrAddPart<CharacterScoring>();
    sync_ = FindOrAddPart<CharacterSync>();
    shadow_ = FindOrAddPart<CharacterBlobShadow>();
    seat_ = FindOrAddPart<SeatState>();
    events_.Add(*GameController::MatchFinished, [this] { OnMatchFinished(); });
}

void CharacterMotor::Start() {
    currentSpeed = SpeedValue;
    spawnPosition = transform().position();
    if (GameController* gc = match_->controller()) {
        gc->OnPlayerConnected(this);
        // Remembered so that OnDestroy signs off only a character that was really registered.
        registered_ = true;
    }
}

void CharacterMotor::OnDestroy() {
    // The handler captures this, so it must be gone before the object is, even when the character
    // never registered.
    events_.Clear();
    if (!registered_) return;
    if (GameController* gc = match_->controller()) gc->OnPlayerDisconnected(this);
}

void CharacterMotor::Update() {
    if (isMine()) MoveOwner(float(app().time().deltaTime));
}

int32_t CharacterMotor::viewId() const { return view_ ? view_->viewId() : 0; }
int32_t CharacterMotor::ownerActor() const { return view_ ? view_->ownerActor() : 0; }
bool CharacterMotor::isMine() const { return !view_ || view_->isMine(); }
bool CharacterMotor::IsAlive() const { return health_->IsAlive(); }

std::string CharacterMotor::playerName() const {
    // A bot goes by its own name; the lookup below would give the nickname of the player who owns
    // its view.
    if (const ComputerPlayer* bot = GetComponent<ComputerPlayer>()) return bot->name;
    net::NetSession* session = match_->network();
    if (!session || !view_) return "";
    const net::PlayerInfo* p = session->room().FindPlayer(view_->ownerActor());
    return p ? p->nickName : "";
}

void CharacterMotor::HandleFrag(MatchPlayer* myEnemy) { scoring_->HandleFrag(myEnemy); }
void CharacterMotor::HandleKillAssist() { scoring_->HandleKillAssist(); }
void CharacterMotor::HandleMyDeath() { scoring_->HandleMyDeath(); }
void CharacterMotor::OnRestartMatch() { health_->OnRestartMatch(); }

// The end of a period: everyone stops and poses; outside a battle royale our own
// character goes back to its team's point and its counters start again.
void CharacterMotor::OnMatchFinished() {
    ShootStopped.Invoke(this);
    if (!isMine() || IsBattleRoyale(match_->mode())) return;
    ArenaScript* arena = match_->arena();
    if (engine::Transform* point = arena ? arena->GetRespawnPoint(team) : nullptr) MoveTo(point->position());
    // The counters keep their final values for another 0.5 after the period ends.
    Invoke([this] { scoring_->ResetFragsCount(); }, 0.5);
}

void CharacterMotor::StartShoot(float strength) {
    if (!IsAlive()) return;
    // The flag and the time are set before the event, so listeners already see the new state.
    isNowShooting = true;
    lastShootTime = float(app().time().time);
    ShootStarted.Invoke(this, strength);
}

void CharacterMotor::StopShooting() {
    isNowShooting = false;
    ShootStopped.Invoke(this);
}

}  // namespace game
