#pragma once
#include <functional>
#include <string>

#include "engine/core/AppLocal.h"

namespace game {

// Opens a web address in the browser for the services (billboards, banners, store pages,
// privacy pages). Every address passes the web address rule first (https, or http to
// 127.0.0.1): an address from the remote document is never trusted as it comes. The menu
// sets the opener (the system browser); tests read `lastOpened`.
struct LinkOpener {
    std::function<bool(const std::string& url)> open;
    std::string lastOpened;  // the last address handed to `open`
    int openedCount = 0;

    static LinkOpener& Get() { return slot_.get(); }
    // False, with a warning line, when the address is refused or there is no opener.
    static bool Open(const std::string& url);

private:
    static inline engine::AppLocal<LinkOpener> slot_;
};

}  // namespace game
