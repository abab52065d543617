#pragma once

namespace net {

// Initialises ENet once per process (thread-safe); false when it failed. Every ENet
// transport calls it before making a host.
bool EnsureEnetInitialized();

}  // namespace net
