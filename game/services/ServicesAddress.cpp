/*
 * Normalises and checks the base address before storing it.
 */
#include "game/services/ServicesAddress.h"

#include "engine/web/WebRequest.h"

namespace game {

bool ServicesAddress::Set(const std::string& url, std::string* why) {
    std::string base = url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!base.empty() && !engine::IsAllowedWebAddress(base, why)) return false;
    Get().baseUrl = base;
    return true;
}

}  // namespace game
