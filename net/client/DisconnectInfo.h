#pragma once
#include <string>

#include "net/protocol/DisconnectReason.h"

namespace net {

// Who ended the connection, as the game needs to tell it apart: a player who pressed the
// menu button goes nowhere, a lost connection in a match goes back to the menu.
enum class DisconnectCause : uint8_t {
    ClientRequest,   // this client called Disconnect
    ConnectFailed,   // the server could not be reached
    Refused,         // the server turned the hello down (version, full)
    Kicked,          // the server dropped a welcomed client (bad input, rate abuse, operator)
    ServerShutdown,  // the server is stopping
    Lost,            // the other end stopped answering
};

struct DisconnectInfo {
    DisconnectCause cause = DisconnectCause::Lost;
    DisconnectReason reason = DisconnectReason::Unknown;  // the transport's or the server's code
    std::string text;  // the server's own words when it said goodbye, else the reason's name
};

const char* DisconnectCauseName(DisconnectCause cause);

}  // namespace net
