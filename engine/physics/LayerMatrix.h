#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// Layers are the ints 0..31 a GameObject carries; masks have bit `layer` set per layer.
constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Colliders that still collide but that aim rays look through: an object a player carries
// in front of the camera.
constexpr int kIgnoreRaycastLayer = 2;

// Bit of one layer; a layer out of 0..31 has none, so it matches no mask.
constexpr uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? uint32_t{1} << layer : 0u;
}

// Which layers collide with which. Symmetric; every pair collides until told otherwise.
class LayerMatrix {
public:
    LayerMatrix() { rows_.fill(kAllLayers); }

    void Set(int a, int b, bool collide);  // ignored for layers out of 0..31
    bool Get(int a, int b) const { return (Row(a) & LayerBit(b)) != 0; }
    uint32_t Row(int layer) const { return LayerBit(layer) ? rows_[size_t(layer)] : 0u; }

private:
    std::array<uint32_t, kLayerCount> rows_;
};

}  // namespace engine
