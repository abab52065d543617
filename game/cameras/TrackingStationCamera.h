#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class MatchContext;

// A security camera whose picture is shown on its station's screen: its own camera draws
// into the station's texture only while someone could see either the camera or the station
// and the frame rate allows it, decided once a second. On a weak device it never draws.
class TrackingStationCamera : public engine::Component {
public:
    static constexpr float kViewDistance = 25;
    static constexpr float kBehind = 0.1f;
    static constexpr float kMinFacing = -0.5f;  // cosine between the viewer's and the screen's forward
    static constexpr int kMinFps = 30;          // at this frame rate or lower nothing is drawn
    static constexpr double kCheckSeconds = 1;

    engine::Ref<engine::Camera> myCam;                 // draws into the station's picture
    engine::Ref<engine::GameObject> trackingStation;    // the station's screen
    engine::Ref<engine::GameObject> renderer;           // the camera object's own body (its facing)
    std::string renderTexture;                         // the picture the station hands out
    std::string notSupportedTexture = "no_signal";
    std::string shownPicture = "no_signal";            // what the station's screen shows now
    // Tells the station: (supported, rendering).
    std::function<void(bool, bool)> onStateChanged;
    // The frame rate the decision reads (the match's); and the viewer's camera (the active one).
    std::function<int()> frameRate;
    std::function<engine::Camera*()> viewer;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetRenderTexture(const std::string& picture);
    bool rendering() const { return rendering_; }
    bool supported() const { return supported_; }
    // The rule, on its own: whether the picture is worth drawing for this viewer.
    bool ShouldRender(const engine::Camera& viewer, int fps) const;

private:
    void StartRendering();
    void StopRendering();
    bool rendering_ = false;
    bool decided_ = false;  // the station has heard a decision
    bool supported_ = true;
    double bufTime_ = -1e9;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
