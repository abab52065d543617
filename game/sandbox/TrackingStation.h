#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "game/sandbox/InventoryObject.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class TrackingCameraObject;

// A monitor on a stand whose screen shows the picture of its placed camera (template
// "TrackingStation"; the camera comes in the same template and stands apart in the world).
// Only one stands at a time. A render texture is borrowed from the weapons' pool for as long
// as the station stands; with none free, the screen stays as the template shows it. The
// camera that draws the picture belongs to the cameras; the client joins the two with
// `onRenderTexture` and `OnCameraState`.
class TrackingStation : public InventoryObject {
public:
    static constexpr const char* kPicturePrefix = "station_";  // + the holder's texture number

    engine::Ref<TrackingCameraObject> trackingStationCamera;
    engine::Ref<engine::MeshRenderer> renderer;  // the screen
    std::string currentRenderTexture;            // the picture borrowed; empty: none
    std::string shownPicture;                    // what the screen shows now; empty: the template's look
    // Hands the borrowed picture to the camera (SetRenderTexture).
    std::function<void(const std::string&)> onRenderTexture;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The camera started or stopped drawing; `notSupported` is its picture for "nothing".
    void OnCameraState(bool rendering, const std::string& notSupported);
    void SetAsNotSupported(const std::string& picture);
    bool live() const { return !currentRenderTexture.empty() && shownPicture == currentRenderTexture; }

private:
    void Show(const std::string& picture);
    bool destroying_ = false;
};

// The station's camera as a placed object: carried on its own, but its damage and removal
// are the station's, and it is counted and saved with it.
class TrackingCameraObject : public InventoryObject {
public:
    engine::Ref<TrackingStation> trackingStation;

    void Start() override;
    void ApplyDamage(float val, int32_t fromWhom) override;
    void CallNetworkDestroy() override;
    void DestroySelfR() override;
    bool countsAsPlacedItem() const override { return false; }
};

}  // namespace game
