#include "net/transport/EnetLibrary.h"

#include <cstdlib>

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

}  // namespace net
