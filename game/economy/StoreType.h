#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// The app store a build is made for.
enum class StoreType : int32_t {
    GooglePlay = 0,
    IOS_AppStore = 1,
    GalaxyStore = 2,
    HuaweiStore = 3,
};

std::optional<StoreType> ParseStoreType(std::string_view name);

}  // namespace game
