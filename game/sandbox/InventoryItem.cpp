/*
 * Gives placed objects their hit points, template name and networked destruction. Damage is
 * counted on the client that calls ApplyDamage; when the points run out, DestroySelfR reaches the
 * controlling client, which performs the destroy.
 */
#include "game/sandbox/InventoryItem.h"

#include "engine/core/GameObject.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

std::string InventoryItem::prefabName() const {
    if (!_prefabName.empty()) return _prefabName;
    std::string name = gameObject().name();
    // Searches again after each erase, so "Big Box(Clone)(Clone)" becomes "BigBox".
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    std::erase(name, ' ');
    return name;
}

void InventoryItem::Awake() {
    view_ = gameObject().GetComponent<net::NetworkView>();
    if (!view_) return;
    view_->OnRpc("DestroySelfR", net::Sender::Anyone, [this]() { DestroySelfR(); });
}

// An object without a network view belongs to the local client.
bool InventoryItem::isMine() const { return !view_ || view_->isMine(); }
int32_t InventoryItem::viewId() const { return view_ ? view_->viewId() : 0; }

void InventoryItem::ApplyDamage(float val, int32_t /*fromWhom*/) {
    if (hp <= 0) return;
    hp -= val;
    if (hp > 0) return;
    if (isMine()) {
        DestroySelfR();
    } else if (view_) {
        const int32_t owner = view_->ownerActor();
        // Owner 0 names no player to address, so everyone is told and the isMine test in
        // DestroySelfR picks the one who acts.
        if (owner != 0) view_->Rpc("DestroySelfR", net::RpcRecipient::Player(owner));
        else view_->Rpc("DestroySelfR", net::RpcTarget::All);
    }
}

void InventoryItem::CallNetworkDestroy() {
    if (net::NetSession* s = net::NetSession::Get()) s->Destroy(&gameObject());
    else engine::GameObject::Destroy(&gameObject());
}

void InventoryItem::DestroySelfR() {
    if (isMine()) CallNetworkDestroy();
}

}  // namespace game
