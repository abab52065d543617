#include "game/character/CharacterMotor.h"

#include "game/match/GameController.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

void CharacterMotor::Awake() {
    view_ = GetComponentInParent<net::NetworkView>();
    if (!view_) return;
    const net::Array& data = view_->instantiationData();
    if (team == TeamID::UnDef && !data.empty()) {
        if (const uint8_t* t = data[0].AsU8(); t && *t <= uint8_t(TeamID::TeamB)) team = TeamID(*t);
    }
    if (data.size() > 1)
        if (const uint8_t* s = data[1].AsU8()) skinIndex = *s;
}

void CharacterMotor::Start() {
    spawnPosition = transform().position();
    if (GameController* gc = GameController::instance.get()) {
        gc->OnPlayerConnected(this);
        registered_ = true;
    }
}

void CharacterMotor::OnDestroy() {
    if (!registered_) return;
    if (GameController* gc = GameController::instance.get()) gc->OnPlayerDisconnected(this);
}

int32_t CharacterMotor::viewId() const { return view_ ? view_->viewId() : 0; }
int32_t CharacterMotor::ownerActor() const { return view_ ? view_->ownerActor() : 0; }
bool CharacterMotor::isMine() const { return view_ && view_->isMine(); }

std::string CharacterMotor::playerName() const {
    net::NetSession* session = net::NetSession::Get();
    if (!session || !view_) return "";
    const net::PlayerInfo* p = session->room().FindPlayer(view_->ownerActor());
    return p ? p->nickName : "";
}
