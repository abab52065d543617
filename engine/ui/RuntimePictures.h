#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Pictures the game makes while it runs (a downloaded banner), by picture id, for the
// window to draw on Images that name them. RGBA, rows from the top. One set per canvas.
struct RuntimePicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class RuntimePictures {
public:
    void Set(const std::string& id, RuntimePicture picture) { pictures_[id] = std::move(picture); }
    const RuntimePicture* Find(const std::string& id) const {
        auto it = pictures_.find(id);
        return it == pictures_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, RuntimePicture> pictures_;
};

}  // namespace engine
