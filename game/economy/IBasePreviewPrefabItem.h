#pragma once
#include <string>

// Anything the wallet can sell.
class IBasePreviewPrefabItem {
public:
    virtual ~IBasePreviewPrefabItem() = default;
    virtual bool IsItemBought() const = 0;
    virtual int GetPrice() const = 0;
    virtual std::string GetId() const = 0;
};
