#pragma once
#include <cstdint>

namespace net {

// Why a connection ended, carried in the transport's disconnect. Numbered by who is at
// fault, so a log reader knows where to look from the thousands digit alone.
enum class DisconnectReason : uint32_t {
    Unknown = 0,

    // 1xxx: an application asked for it, nothing is wrong.
    ClientLeft = 1000,        // the client called Disconnect
    ServerShutdown = 1001,    // the room server is stopping
    Kicked = 1002,            // an operator or the server's own policy removed the peer

    // 2xxx: the client is at fault (seen from the server).
    VersionMismatch = 2000,   // game version text differs from the server's
    MalformedMessage = 2001,  // bad framing, bad value, unknown kind
    MessageTooLarge = 2002,   // a datagram or message above the size limit
    RateLimited = 2003,       // kept sending above the message/byte rate limits
    NoHandshake = 2004,       // sent something before its hello, or a second hello
    HandshakeTimeout = 2005,  // connected but sent no hello in time
    OutgoingBacklog = 2006,   // did not take what it was sent: its queue stayed over budget
    PasswordLockout = 2007,   // too many wrong room passwords

    // 3xxx: the server's condition.
    ServerFull = 3000,        // no free client slot

    // 4xxx: the network.
    Timeout = 4000,           // the other end stopped answering
    ConnectFailed = 4001,     // the connection could not be established
    TransportError = 4002,    // the local socket/host failed
};

const char* DisconnectReasonName(DisconnectReason reason);

}  // namespace net
