/*
 * Sets ENet up once for the process, remembering the result even when it failed, and offers a
 * bounded wait on a socket.
 */
#include "net/transport/EnetLibrary.h"

#include <poll.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include <enet/enet.h>

namespace net {

bool EnsureEnetInitialized() {
    static const bool ok = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

void WaitForDatagram(int socket, double seconds) {
    if (seconds <= 0) return;
    pollfd fd{};
    fd.fd = socket;
    fd.events = POLLIN;
    const double whole = std::floor(seconds);
    // ppoll takes whole seconds plus nanoseconds: 1.25 becomes 1 s and 250000000 ns.
    const timespec timeout{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    ppoll(&fd, 1, &timeout, nullptr);
}

}  // namespace net
