#include "game/character/CharacterMotor.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/CharacterLayers.h"
#include "game/character/CharacterHooks.h"
#include "game/character/DamageReceiver.h"
#include "game/character/JetPack.h"
#include "game/match/GameController.h"
#include "game/util/Device.h"
#include "game/util/GameSettings.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

void CharacterMotor::Awake() {
    view_ = GetComponentInParent<net::NetworkView>();
    characterController = GetComponent<engine::CharacterController>();
    myJetPack = GetComponent<JetPack>();
    if (shadowPlane && Device::IsWeakDevice()) shadowPlane->SetActive(false);
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
        physics && physics->GetLayerCollision(CharacterLayers::kPlayer, CharacterLayers::kBodyPart))
        physics->SetLayerCollision(CharacterLayers::kPlayer, CharacterLayers::kBodyPart, false);
    if (view_) {
        const net::Array& data = view_->instantiationData();
        if (team == TeamID::UnDef && !data.empty())
            if (const uint8_t* t = data[0].AsU8(); t && *t <= uint8_t(TeamID::TeamB)) team = TeamID(*t);
        if (data.size() > 1)
            if (const uint8_t* s = data[1].AsU8()) skinIndex = *s;
        view_->Observe(this);
        RegisterHealthCalls();
        RegisterSyncCalls();
        RegisterScoringCalls();
    }
    if (net::NetSession* s = net::NetSession::Get())
        playerEnteredSub_ = s->PlayerEntered.Subscribe([this](const net::PlayerInfo& p) { OnNewPlayerEnteredRoom(p); });
    matchFinishedSub_ = GameController::MatchFinished->Subscribe([this] { OnMatchFinished(); });
}

void CharacterMotor::Start() {
    CharacterHooks& hooks = CharacterHooks::Get();
    if (isMine()) {
        // The owner starts whole without a message; copies keep the record's defaults
        // (full hit points, no armor) until an update or a snapshot arrives.
        playerInfo.hp = playerInfo.max_hp;
        playerInfo.armor = 0;
        if (hooks.showHealth) hooks.showHealth(*this, playerInfo.hp, playerInfo.armor);
    } else if (shadowPlane) {
        shadowPlane->SetActive(false);
    }
    if (hooks.hideWaitingPanel) hooks.hideWaitingPanel(*this);
    if (shadowPlane && *GameSettings::shadowsEnabled) shadowPlane->SetActive(false);
    shadowsSub_ = GameSettings::ShadowsToggled->Subscribe([this](bool on) { EnableShadow(!on); });
    currentSpeed = SpeedValue;
    spawnPosition = transform().position();
    if (GameController* gc = GameController::instance.get()) {
        gc->OnPlayerConnected(this);
        registered_ = true;
    }
}

void CharacterMotor::OnDestroy() {
    GameController::MatchFinished->Unsubscribe(matchFinishedSub_);
    GameSettings::ShadowsToggled->Unsubscribe(shadowsSub_);
    if (net::NetSession* s = net::NetSession::Get()) s->PlayerEntered.Unsubscribe(playerEnteredSub_);
    if (!registered_) return;
    if (GameController* gc = GameController::instance.get()) gc->OnPlayerDisconnected(this);
}

void CharacterMotor::Update() {
    if (isMine()) MoveOwner(float(app().time().deltaTime));
}

void CharacterMotor::LateUpdate() {
    if (isMine()) return;
    PlaceCopy();
    UpdateBlobShadow();
}

int32_t CharacterMotor::viewId() const { return view_ ? view_->viewId() : 0; }
int32_t CharacterMotor::ownerActor() const { return view_ ? view_->ownerActor() : 0; }
bool CharacterMotor::isMine() const { return !view_ || view_->isMine(); }

std::string CharacterMotor::playerName() const {
    net::NetSession* session = net::NetSession::Get();
    if (!session || !view_) return "";
    const net::PlayerInfo* p = session->room().FindPlayer(view_->ownerActor());
    return p ? p->nickName : "";
}

DamageReceiver* CharacterMotor::rootReceiver() const { return GetComponent<DamageReceiver>(); }

void CharacterMotor::SelectNextWeapon(int sign) {
    if (auto& f = CharacterHooks::Get().selectNextWeapon) f(*this, sign);
}

void CharacterMotor::SelectWeapon(uint8_t weaponId) {
    if (auto& f = CharacterHooks::Get().selectWeapon) f(*this, weaponId);
}

void CharacterMotor::EnableShadow(bool enable) {
    if (shadowPlane) shadowPlane->SetActive(enable && !Device::IsWeakDevice());
}

void CharacterMotor::StartShoot(float strength) {
    if (!IsAlive()) return;
    isNowShooting = true;
    lastShootTime = float(app().time().time);
    if (auto& f = CharacterHooks::Get().startShoot) f(*this, strength);
}

void CharacterMotor::StopShooting() {
    isNowShooting = false;
    if (auto& f = CharacterHooks::Get().stopShooting) f(*this);
}

}  // namespace game
