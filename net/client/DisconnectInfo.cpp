/*
 * Gives each disconnect cause a fixed lowercase phrase, such as "lost" for Lost. A value outside
 * the named causes yields "unknown", so the result is never null.
 */
#include "net/client/DisconnectInfo.h"

namespace net {

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::ClientRequest: return "client request";
        case DisconnectCause::ConnectFailed: return "connect failed";
        case DisconnectCause::Refused: return "refused";
        case DisconnectCause::Kicked: return "kicked";
        case DisconnectCause::ServerShutdown: return "server shutdown";
        case DisconnectCause::Lost: return "lost";
    }
    return "unknown";
}

}  // namespace net
