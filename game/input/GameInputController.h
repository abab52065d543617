#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/input/IJoystickListener.h"
#include "game/combat/ShootBtnMode.h"

namespace engine {
class UIElement;
class Toggle;
}  // namespace engine
namespace engine {
class Input;
}
namespace game {

class MatchContext;
class CharacterMotor;
class JoystickController;


// The match's input for the local character: the stick's listener while on foot, the look
// finger and the look angles the cameras read, the auto-shoot flag, and the handlers of
// the in-game window's buttons. On a desktop the mouse stands in for the look finger, the
// keyboard axes for the stick, and keys for the buttons (see DesktopKeys()).
class GameInputController : public engine::Component, public IJoystickListener {
public:
    static inline engine::OneOfAKind<GameInputController> instance;
    static inline engine::AppLocal<engine::Event<>> RotationStarted;
    static inline engine::AppLocal<engine::Event<>> RotationFinished;
    static inline engine::AppLocal<engine::Event<bool>> AutoshootToggled;

    static constexpr float kPitchMin = -70;
    static constexpr float kPitchMax = 60;
    static constexpr const char* kAutoshootKey = "Autoshoot";

    JoystickController* myJoystick = nullptr;
    glm::vec2 mouseDelta{0};      // the look finger's last movement, pixels, y up
    glm::vec2 joystickDelta{0};
    ShootBtnMode shootBtnMode = ShootBtnMode::ShootOnDown;
    engine::Ref<engine::UIElement> shootNormalBtn, sniperModeBtn, InvObjInteractBtn;
    engine::Ref<engine::Toggle> autoshootToggle;
    glm::vec2 moveOffset{0};      // x yaw (unbounded), y pitch (kept in -70..60; up is positive), degrees
    glm::vec2 baseMoveOffset{0};  // the look angles at the anchor of the current drag
    float inwWidthGrad = 0, inwHeightGrad = 0;  // degrees per pixel
    int fingerId = -1;            // -1 none; 1 the mouse on a desktop
    glm::vec3 startTouchPos{0}, prevTouchPos{0}, curTouchPos{0};  // screen pixels, y down
    bool touchInput = false;      // a touch screen rather than mouse and keyboard

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool autoshootEnabled() const { return autoshootEnabled_; }
    void SetAutoshootEnabled(bool on);

    // Stick listener.
    void SetDelta(glm::vec2 delta) override;

    // Handlers of the in-game window's controls.
    void GeneralListenerAreaTouchDown();
    void GeneralListenerAreaTouchUp();
    void ShootBtnDown();
    void ShootBtnUp();
    void ShootBtnUp(float holdDuration);
    void OnJumpBtn();
    void OnJumpBtnUp() {}
    void GrenadeThrowBtnClick();
    void SmokeGrenadeThrowBtnClick();
    void MolotovThrowBtnClick();
    void ReloadBtnClick();
    void ApplyMedicine();
    void EnterCarBtnClick();
    void LeaveCarBtnClick();
    void EnterSniperModeBtnClick();
    void SwitchToSniperMode();
    void OnToggleCamerasBtnTap();
    void ChangeCameraType();
    void OnInvObjInteractBtn();
    void OnAutoshootToggle(engine::Toggle& toggle);

    // Called by other parts.
    void ShowInvObjInteractBtn(bool show);
    void ShowSniperModeBtn(bool show);
    void SetShootBtnMode(ShootBtnMode mode) { shootBtnMode = mode; }
    void EnterSniperMode(bool enter);
    void StopAll();

private:
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
    void UpdateMouseDeltaMove();
    void DesktopKeys();
    void ClickToLook(engine::Input& input);   // a free pointer: look while a button is held
    void ScopeClick();                        // the right button: the scope of a gun that has one
    void DesktopButtons(engine::Input& input);  // keys, wheel
    bool pointerWasLocked_ = false;
    bool PointerPosition(int finger, glm::vec3& out) const;
    CharacterMotor* OurPlayer() const;

    bool autoshootEnabled_ = false;
    bool mouseFiring_ = false;
    bool mouseLooking_ = false;
    void FollowOurPlayer();  // our character's death stops every control

    engine::EventSubscriptions events_;
    engine::EventSubscriptions ourPlayerEvents_;
};

}  // namespace game
