#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/AppLocal.h"

namespace game {

// The player's language's text for a key, for the layers below the screens (a window of the
// services, a refusal of the sandbox). The localization manager puts its lookup here when it
// comes into being; without one (a lower layer's own test) the fallback is shown.
class Texts {
public:
    using Lookup = std::function<const std::string*(std::string_view key)>;
    static void Install(Lookup lookup) { *lookup_ = std::move(lookup); }
    static std::string Get(std::string_view key, std::string_view fallback) {
        if (const Lookup& lookup = *lookup_)
            if (const std::string* text = lookup(key)) return *text;
        return std::string(fallback);
    }

private:
    static inline engine::AppLocal<Lookup> lookup_;
};

}  // namespace game
