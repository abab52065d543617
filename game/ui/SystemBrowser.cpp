#include "game/ui/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/DebugLog.h"
#include "game/ui/CaseFolding.h"

extern char** environ;

namespace game {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool SystemBrowser::IsOpenable(std::string_view url) {
    for (char c : url)
        if ((unsigned char)c <= 0x20 || (unsigned char)c == 0x7F) return false;
    // The scheme alone is compared without case; the rest goes to the browser as written.
    const std::string head = CaseFolding::Lower(url.substr(0, 8));
    size_t hostAt = 0;
    if (StartsWith(head, "https://")) hostAt = 8;
    else if (StartsWith(head, "http://")) hostAt = 7;
    else return false;
    return hostAt < url.size() && url[hostAt] != '/';
}

bool SystemBrowser::OpenURL(const std::string& url) {
    if (!IsOpenable(url)) {
        engine::LogWarning("OpenURL refused " + url + ": not an http or https address");
        return false;
    }
    if (!*launchBrowser) {
        engine::LogDebug("OpenURL " + url);
        return true;
    }
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        engine::LogWarning("OpenURL " + url + ": xdg-open could not be started");
        return false;
    }
    // xdg-open hands the address on and ends; collect it so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    engine::LogDebug("OpenURL " + url);
    return true;
}

}  // namespace game
