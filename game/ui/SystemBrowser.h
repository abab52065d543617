#pragma once
#include <string>
#include <string_view>

#include "engine/core/AppLocal.h"

namespace game {

// Opens a web address (store page, privacy page, social page) in the system's browser.
// No shell is involved: "xdg-open" is started directly with the address as its one
// argument, and only http and https addresses are ever handed over. A client without a
// window only writes the address to its debug log.
class SystemBrowser {
public:
    // Off by default (headless); the windowed client switches it on.
    static inline engine::AppLocal<bool> launchBrowser;

    // An absolute http or https address with a host and no blanks or control bytes.
    static bool IsOpenable(std::string_view url);
    // False, with a debug line, when the address is refused or the browser cannot start.
    static bool OpenURL(const std::string& url);
};

}  // namespace game
