#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
namespace net {
class NetworkView;
}

namespace game {

class CharacterMotor;
class InvItemPrefabData;
class InventoryObject;
class MatchContext;

// The sandbox side of a character, on the character's object and its network view: asks
// the master to place objects from the inventory, removes them, and picks them up, carries,
// turns, throws and puts them down. Every client sees the carry through two calls on the
// carrier's view; the carrier owns the carried object and moves it, the others follow its
// stream.
class PlayerInventoryManager : public engine::Component {
public:
    // How far from the asking character the master still places an object, metres.
    static constexpr float kMaxPlaceDistance = 30;
    // Removals of a replaced object are not waited for, so the master lets a few requests
    // pass the limits before it refuses.
    static constexpr int kLimitSlack = 5;
    static constexpr float kSelectDistance = 20;
    static constexpr float kInteractDistance = 4;
    static constexpr float kThrowSpeed = 80;         // m/s at full strength
    static constexpr float kMinThrowStrength = 0.12f;
    static constexpr float kTurnDegreesPerPixel = -0.505f;
    static constexpr float kDistanceMetresPerSecond = 1.5f;
    static constexpr int kMaxPortals = 5;
    static constexpr int kMaxPlacedZombies = 5;

    enum class CreateResult {
        Requested,
        Busy,             // carrying something
        NoInventory,      // the map has none, or not this category
        TooManyZombies,   // "too many zombies"
        TooManyVehicles,  // the text of "too_many_vehicles"
        TooManyCameras,   // "Too many cameras!"
        NotOurs,
    };

    // Where new objects appear, in front of the character.
    engine::Ref<engine::GameObject> itemPivotContainer;
    engine::Ref<InventoryObject> currentItemObject;
    float distanceToSelectedItem = 0;
    glm::vec3 dirToItem{0, 0, 1};  // in the muzzle's space
    engine::Ref<engine::GameObject> tempPoint;    // "SelectionPoint"
    engine::Ref<engine::GameObject> connectionLine;

    // The local player's manager changed what it carries (the controls follow it).
    static inline engine::AppLocal<engine::Event<bool>> SelectionChanged;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    CreateResult CreateItem(const InvItemPrefabData& item);
    // What the crosshair points at that could be picked up now, and where.
    struct Aimed {
        InventoryObject* item = nullptr;
        glm::vec3 point{0};
    };
    Aimed ItemInFront() const;
    // Picks up what the crosshair points at; false when there is nothing to pick up.
    bool SelectItemInFront();
    void InteractWithItemInFront();
    void DeselectCurrentItem();
    void RemoveSelectedItem();
    void ThrowItem(float strengthK);
    void SetRotationDelta(float dx, float dy);
    void UpdateDistance(int sign);  // one frame's worth nearer (-1) or further (+1)
    bool HasSelection() const { return bool(currentItemObject); }

    // The carry's start: the muzzle until weapons have one, a point at the chest aimed at
    // the look point.
    glm::vec3 MuzzlePosition() const;
    glm::quat MuzzleRotation() const;

private:
    void OnCreateSceneObj(const std::string& name, glm::vec3 pos, glm::quat rot);
    void OnRemoveObject(int32_t viewId);
    void OnItemSelected(int32_t itemViewId, int32_t selectorViewId, glm::vec3 hitPos);
    void OnItemDeselected(int32_t selectorViewId);
    void OnObjectDestroyed(int32_t viewId);
    void ShowLine(bool show);
    void UpdateLine(glm::vec3 from, glm::vec3 to);
    bool isLocal() const;
    int32_t ownViewId() const;

    CharacterMotor* motor_ = nullptr;   // the hub on the same object
    net::NetworkView* view_ = nullptr;  // the character's view, on the same object
    bool removalPending_ = false;       // waiting for the ownership a removal needs
    engine::EventSubscriptions subscriptions_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
