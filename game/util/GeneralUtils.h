#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

// Small shared routines: number packing for the network streams, colours as hex text,
// layers and children of objects.
class GeneralUtils {
public:
    // Truncated toward zero into the signed 16-bit range, clamped at its ends; NaN gives 0.
    static int16_t ShortIt(float digit);
    // Truncated into 0..255, clamped at its ends; NaN gives 0.
    static uint8_t ByteIt(float digit);

    // Red, green and blue as six upper-case hex digits ("FF0000"); each channel is clamped
    // to 0..1 and rounded to the nearest byte, NaN gives 0.
    static std::string ColorToHex(const glm::vec4& color);

    struct ParsedColor {
        glm::vec4 color{0, 0, 0, 1};
        std::string error;  // empty when the text was a colour
        bool ok() const { return error.empty(); }
    };
    // A fully opaque colour from the first six hex digits (red, green, blue), after an
    // optional '#'. What follows them is ignored; fewer than six, or anything that is not
    // a hex digit among them, is refused with the reason.
    static ParsedColor HexToColor(std::string_view hex);

    // The object and every descendant, active or not, get the render layer.
    static void SetLayerRecursively(engine::GameObject& object, int layer);
    // The index of the highest set bit of a positive mask; 31 for 0 or less.
    static int LayerMaskToIntLayer(int mask);
    // Destroys every child object (gone at the end of the frame).
    static void RemoveAllChildren(engine::Transform& parent);

    // A component cannot be copied whole (it belongs to one object and its engine state is
    // not data), so a kind that supports copying keeps its scene-set fields in a plain base
    // struct and names it `Settings`:
    //     struct RotateObjectSettings { glm::vec3 angles{0}; };
    //     class RotateObject : public engine::Component, public RotateObjectSettings {
    //         using Settings = RotateObjectSettings; ... };
    // CopyComponent adds a new component of that kind to the destination and copies the
    // settings into it before it wakes, so its Awake already sees them.
    template <class T>
        requires std::derived_from<T, engine::Component> && std::derived_from<T, typename T::Settings> &&
                 std::copyable<typename T::Settings>
    static T* CopyComponent(const T& original, engine::GameObject& destination) {
        engine::World& world = destination.world();
        world.BeginBatch();
        T* copy = destination.AddComponent<T>();
        static_cast<typename T::Settings&>(*copy) = static_cast<const typename T::Settings&>(original);
        world.EndBatch();
        return copy;
    }
};

}  // namespace game
