/*
 * Sets or clears a pair's bit in both layers' rows, which keeps Get(a, b) equal to Get(b, a).
 */
#include "engine/physics/LayerMatrix.h"

namespace engine {

void LayerMatrix::Set(int a, int b, bool collide) {
    if (!LayerBit(a) || !LayerBit(b)) return;
    if (collide) {
        rows_[size_t(a)] |= LayerBit(b);
        rows_[size_t(b)] |= LayerBit(a);
    } else {
        rows_[size_t(a)] &= ~LayerBit(b);
        rows_[size_t(b)] &= ~LayerBit(a);
    }
}

}  // namespace engine
