#pragma once
#include <cstdint>

namespace net {

// Who may call a registered remote call handler. The server stamps every relayed call with
// its sender, so the check cannot be faked by a client.
enum class Sender : uint8_t {
    Anyone,
    Owner,         // the view's owner; for a room-owned view the master, who controls it
    MasterClient,
};

}  // namespace net
