#pragma once
#include <string>

namespace game {

// Anything the wallet can sell.
class IBasePreviewPrefabItem {
public:
    virtual ~IBasePreviewPrefabItem() = default;
    virtual bool IsItemBought() const = 0;
    virtual int GetPrice() const = 0;
    virtual std::string GetId() const = 0;
};

}  // namespace game
