#pragma once

namespace net {

// Initialises ENet once per process (thread-safe); false when it failed. Every ENet
// transport calls it before making a host.
bool EnsureEnetInitialized();

// Blocks until the socket (an ENet host's) has a datagram or `seconds` have passed.
void WaitForDatagram(int socket, double seconds);

}  // namespace net
