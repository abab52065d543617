#include "game/input/GameInputController.h"

#include <algorithm>
#include <vector>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIElement.h"
#include "game/combat/PlayerWeaponManager.h"
#include "engine/ui/UIRoot.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/input/CarInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/GameController.h"
#include "game/input/KeyBindings.h"
#include "game/input/WeaponHudPanel.h"
#include "game/util/PlayerOptions.h"
#include "game/match/MatchContext.h"

namespace game {

namespace {
// A swipe across the whole screen turns the view this far; through the scope, much less.
constexpr float kNormalSweepDegrees = 320;
constexpr float kScopeSweepDegrees = 50;
constexpr int kMouseFinger = 1;
}  // namespace

void GameInputController::Awake() {
    match_ = &MatchContext::Of(app());
    touchInput = GameController::isMobile;
}

void GameInputController::Start() {
    instance.Set(this);
    if (myJoystick) myJoystick->myInputListener = this;
    EnterSniperMode(false);
    // Auto-shoot as stored: absent means off.
    SetAutoshootEnabled(app().store().GetInt(kAutoshootKey, 0) == 1);
    if (engine::Toggle* t = autoshootToggle.get()) t->SetIsOnWithoutNotify(autoshootEnabled_);
    if (engine::UIElement* b = shootNormalBtn.get()) b->SetVisible(!autoshootEnabled_);
    events_.Add(*GameController::MatchFinished, [this] { StopAll(); });
    events_.Add(*GameController::OurPlayerCreated, [this](const PlayerRef&) { FollowOurPlayer(); });
    FollowOurPlayer();
}

void GameInputController::OnDestroy() {
    events_.Clear();
    ourPlayerEvents_.Clear();
    instance.Release(this);
}

void GameInputController::FollowOurPlayer() {
    ourPlayerEvents_.Clear();
    if (CharacterMotor* p = OurPlayer())
        ourPlayerEvents_.Add(p->health().PlayerCrashed, [this](CharacterMotor*) { StopAll(); }, &p->lifeToken());
}

void GameInputController::Update() {
    UpdateMouseDeltaMove();
    if (!touchInput) DesktopKeys();
}

CharacterMotor* GameInputController::OurPlayer() const { return OurCharacter(match_->controller()); }

void GameInputController::SetAutoshootEnabled(bool on) {
    autoshootEnabled_ = on;
    AutoshootToggled->Invoke(on);
}

void GameInputController::SetDelta(glm::vec2 delta) {
    joystickDelta = delta;
    if (CharacterMotor* p = OurPlayer()) p->moveNormalDir = delta;
}

// ---- the look finger ------------------------------------------------------------------------

bool GameInputController::PointerPosition(int finger, glm::vec3& out) const {
    engine::Input& input = engine::Input::Of(app());
    if (!touchInput) {
        if (finger != kMouseFinger) return false;
        out = {input.mousePosition(), 0};
        return true;
    }
    const engine::Touch* t = input.FindTouch(finger);
    if (!t) return false;
    out = {t->position, 0};
    return true;
}

void GameInputController::GeneralListenerAreaTouchDown() {
    engine::Input& input = engine::Input::Of(app());
    if (touchInput) {
        // Of several fingers that came down this frame, the last one wins.
        for (const engine::Touch& t : input.touches())
            if (t.phase == engine::TouchPhase::Began) {
                fingerId = t.fingerId;
                curTouchPos = prevTouchPos = startTouchPos = {t.position, 0};
            }
    } else {
        fingerId = kMouseFinger;
        curTouchPos = prevTouchPos = startTouchPos = {input.mousePosition(), 0};
    }
    RotationStarted->Invoke();
}

void GameInputController::GeneralListenerAreaTouchUp() {
    if (touchInput) {
        if (engine::Input::Of(app()).FindTouch(fingerId)) fingerId = -1;
    } else {
        fingerId = -1;
    }
    prevTouchPos = curTouchPos;
    baseMoveOffset = moveOffset;
    RotationFinished->Invoke();
}

void GameInputController::UpdateMouseDeltaMove() {
    if (fingerId == -1) return;
    glm::vec3 at;
    if (PointerPosition(fingerId, at)) {
        prevTouchPos = curTouchPos;
        curTouchPos = at;
    } else if (!touchInput) {
        mouseDelta = {0, 0};
        return;
    }
    // Dragging on past a pitch limit moves the anchor along, so the view answers the first
    // pixel back. Screen y grows downward; the look counts up as positive.
    if ((moveOffset.y >= kPitchMax && mouseDelta.y > 0) || (moveOffset.y <= kPitchMin && mouseDelta.y < 0)) {
        baseMoveOffset.y = moveOffset.y;
        startTouchPos.y = curTouchPos.y;
    }
    // The player's mouse sensitivity and, when asked for, an inverted vertical look.
    const float k = PlayerOptions::MouseSensitivity();
    const float up = PlayerOptions::InvertY() ? -1.0f : 1.0f;
    moveOffset.x = (curTouchPos.x - startTouchPos.x) * inwWidthGrad * k + baseMoveOffset.x;
    moveOffset.y = up * (startTouchPos.y - curTouchPos.y) * inwHeightGrad * k + baseMoveOffset.y;
    mouseDelta = {(curTouchPos.x - prevTouchPos.x) * k, up * (prevTouchPos.y - curTouchPos.y) * k};
    moveOffset.y = std::clamp(moveOffset.y, kPitchMin, kPitchMax);
}

void GameInputController::EnterSniperMode(bool enter) {
    const glm::vec2 screen = engine::UIRoot::Of(app()).screenSize();
    const float w = std::max(screen.x, 1.0f), h = std::max(screen.y, 1.0f);
    if (enter) {
        inwWidthGrad = kScopeSweepDegrees / w;
        inwHeightGrad = kScopeSweepDegrees / h;
    } else {
        inwWidthGrad = kNormalSweepDegrees / w;
        inwHeightGrad = (h / w * kNormalSweepDegrees) / h;
    }
}

void GameInputController::StopAll() {
    GeneralListenerAreaTouchUp();
    if (myJoystick) myJoystick->StopActions();
    curTouchPos = prevTouchPos = {0, 0, 0};
    fingerId = -1;
    moveOffset = baseMoveOffset = {0, 0};
    mouseFiring_ = mouseLooking_ = false;
}

// ---- buttons ------------------------------------------------------------------------------

void GameInputController::ShootBtnDown() {
    GeneralListenerAreaTouchDown();
    if (shootBtnMode == ShootBtnMode::ShootOnDown)
        if (CharacterMotor* p = OurPlayer()) p->StartShoot(0);
}

void GameInputController::ShootBtnUp() {
    GeneralListenerAreaTouchUp();
    CharacterMotor* p = OurPlayer();
    if (!p) return;
    if (shootBtnMode == ShootBtnMode::ShootOnUp) p->StartShoot(0);
    p->StopShooting();
}

void GameInputController::ShootBtnUp(float holdDuration) {
    GeneralListenerAreaTouchUp();
    if (CharacterMotor* p = OurPlayer()) p->StartShoot(holdDuration);
}

void GameInputController::OnJumpBtn() {
    if (CharacterMotor* p = OurPlayer()) p->Jump();
}

// The weapons' buttons go to our character's weapon manager.
namespace {
PlayerWeaponManager* OurWeapons(CharacterMotor* p) { return p ? p->GetComponent<PlayerWeaponManager>() : nullptr; }
}  // namespace

void GameInputController::GrenadeThrowBtnClick() {
    if (auto* w = OurWeapons(OurPlayer())) w->ThrowGrenade(BulletType::Grenade);
}
void GameInputController::SmokeGrenadeThrowBtnClick() {
    if (auto* w = OurWeapons(OurPlayer())) w->ThrowGrenade(BulletType::SmokeGrenade);
}
void GameInputController::MolotovThrowBtnClick() {
    if (auto* w = OurWeapons(OurPlayer())) w->ThrowGrenade(BulletType::Molotov);
}
void GameInputController::ReloadBtnClick() {
    if (auto* w = OurWeapons(OurPlayer())) w->Reload();
}

// The buttons of the parts that come later do nothing until their part answers them: the
// sandbox (interact), the vehicles (get in and out) and the cameras (switching).
void GameInputController::OnInvObjInteractBtn() {}
void GameInputController::EnterCarBtnClick() { CarInputController::EnterCarPressed->Invoke(); }
void GameInputController::LeaveCarBtnClick() { CarInputController::GetOutPressed->Invoke(); }
void GameInputController::EnterSniperModeBtnClick() {}
void GameInputController::SwitchToSniperMode() {}
void GameInputController::OnToggleCamerasBtnTap() {}
void GameInputController::ChangeCameraType() {}

void GameInputController::ApplyMedicine() {
    if (CharacterMotor* p = OurPlayer()) p->health().ApplyMedicine();
}

void GameInputController::OnAutoshootToggle(engine::Toggle& toggle) {
    SetAutoshootEnabled(toggle.isOn());
    app().store().SetInt(kAutoshootKey, autoshootEnabled_ ? 1 : 0);
    if (engine::UIElement* b = shootNormalBtn.get()) b->SetVisible(!autoshootEnabled_);
}

void GameInputController::ShowInvObjInteractBtn(bool show) {
    engine::UIElement* b = InvObjInteractBtn.get();
    if (b && b->visible() != show) b->SetVisible(show);
}

void GameInputController::ShowSniperModeBtn(bool show) {
    if (engine::UIElement* b = sniperModeBtn.get()) b->SetVisible(show);
}

// ---- the desktop's keys -------------------------------------------------------------------

// WASD walk (the stick reads the axes), space jumps, R reloads, 1-9 and the wheel pick
// weapons, E interacts, Esc pauses. The mouse: with the pointer locked (a match in the
// window) it always looks and the left button fires; with a free pointer it looks while a
// button is held (left fires, right only looks) and a click on a HUD control is that
// control's, not a shot. The right button also puts the scope up or down on a gun that has
// one, as the HUD's scope button does.
void GameInputController::DesktopKeys() {
    engine::Input& input = engine::Input::Of(app());
    if (pointerWasLocked_ && !input.pointerLocked()) {
        GeneralListenerAreaTouchUp();  // the pointer is free again: the look lets go
        if (mouseFiring_) ShootBtnUp();
        mouseFiring_ = false;
    }
    pointerWasLocked_ = input.pointerLocked();
    if (input.pointerLocked()) {
        // The window holds the pointer (a match on the desktop): the mouse always looks,
        // the left button fires while it does, and nothing on the screen is clicked.
        if (fingerId == -1) GeneralListenerAreaTouchDown();
        if (input.GetMouseButtonDown(0)) {
            mouseFiring_ = true;
            ShootBtnDown();
        } else if (input.GetMouseButtonUp(0) && mouseFiring_) {
            mouseFiring_ = false;
            ShootBtnUp();
            GeneralListenerAreaTouchDown();  // firing ended, looking goes on
        }
        mouseLooking_ = false;
        if (input.GetMouseButtonDown(1)) ScopeClick();
    } else {
        ClickToLook(input);
    }
    DesktopButtons(input);
}

void GameInputController::ClickToLook(engine::Input& input) {
    // The look and stick areas lie under everything; a click there is the game's.
    const engine::Selectable* hit = engine::UIRoot::Of(app()).HitTest(input.mousePosition());
    const bool overUi = hit && hit->id() != "look_area" && hit->id() != "stick_area";
    if (input.GetMouseButtonDown(0) && !overUi && !mouseLooking_) {
        mouseFiring_ = true;
        ShootBtnDown();
    } else if (input.GetMouseButtonUp(0) && mouseFiring_) {
        mouseFiring_ = false;
        ShootBtnUp();
    }
    if (input.GetMouseButtonDown(1) && !overUi) {
        ScopeClick();
        if (!mouseFiring_) {
            mouseLooking_ = true;
            GeneralListenerAreaTouchDown();
        }
    } else if (input.GetMouseButtonUp(1) && mouseLooking_) {
        mouseLooking_ = false;
        GeneralListenerAreaTouchUp();
    }
}

void GameInputController::ScopeClick() {
    PlayerWeaponManager* w = OurWeapons(OurPlayer());
    BaseWeaponScript* gun = w ? w->currentWeapon() : nullptr;
    if (gun && gun->def && gun->def->hasSniperMode) WeaponHudPanel::ScopePressed->Invoke();
}

void GameInputController::DesktopButtons(engine::Input& input) {
    using Action = KeyBindings::Action;
    using engine::KeyCode;
    KeyBindings::ApplyTo(input);  // the movement keys, as the player bound them
    if (input.GetKeyDown(KeyBindings::Key(Action::Jump))) OnJumpBtn();
    if (input.GetKeyDown(KeyBindings::Key(Action::Reload))) ReloadBtnClick();
    if (input.GetKeyDown(KeyBindings::Key(Action::Interact))) OnInvObjInteractBtn();
    if (input.GetKeyDown(KeyCode::G)) GrenadeThrowBtnClick();
    // Leaving belongs to the client (it asks first).
    PlayerWeaponManager* w = OurWeapons(OurPlayer());
    if (!w) return;
    // 1–9: the first nine guns the player may use; the wheel steps through them.
    const std::vector<int> usable = w->UsableGuns();
    for (int k = 0; k < 9 && k < int(usable.size()); ++k)
        if (input.GetKeyDown(KeyCode(int(KeyCode::Alpha1) + k))) w->SelectWeapon(usable[size_t(k)]);
    const float wheel = input.mouseScrollDelta().y;
    if (wheel != 0) w->SelectNextWeapon(wheel > 0 ? -1 : 1);
}

}  // namespace game
