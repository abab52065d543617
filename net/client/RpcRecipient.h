#pragma once
#include <cstdint>

#include "net/protocol/Messages.h"

namespace net {

// Where a remote call goes: one of the targets, or one player by actor number.
//   view.Rpc("SyncTeamScoreR", RpcTarget::All, a, b);
//   view.Rpc("GiveR", RpcRecipient::Player(actor), item);
struct RpcRecipient {
    RpcRecipient(RpcTarget t) : target(t) {}  // implicit, so a bare target reads naturally
    static RpcRecipient Player(int32_t actor) {
        RpcRecipient r(RpcTarget::Player);
        r.actor = actor;
        return r;
    }

    RpcTarget target;
    int32_t actor = 0;  // Player only
};

}  // namespace net
