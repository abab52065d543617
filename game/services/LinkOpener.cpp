/*
 * Checks an address, records it and passes it to the opener.
 */
#include "game/services/LinkOpener.h"

#include "engine/core/DebugLog.h"
#include "engine/web/WebRequest.h"

namespace game {

bool LinkOpener::Open(const std::string& url) {
    std::string why;
    if (!engine::IsAllowedWebAddress(url, &why)) {
        engine::LogWarning("OpenURL refused " + url + ": " + why);
        return false;
    }
    LinkOpener& self = Get();
    // Recorded before the opener runs, so an attempt that fails there counts too.
    self.lastOpened = url;
    ++self.openedCount;
    return self.open ? self.open(url) : false;
}

}  // namespace game
