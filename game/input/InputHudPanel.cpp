/*
 * Builds the on-foot touch controls in code and wires them to the input and stick components on
 * the same object. Awake creates the elements, hands the two components references to those they
 * drive, and connects the events; from then on presses go straight to the components. Update only
 * decides what is visible: the whole panel by the state of our character, the touch buttons by
 * whether a finger has been seen, and the tip by the mouse position.
 */
#include "game/input/InputHudPanel.h"

#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/GameController.h"
#include "game/match/MultiplayerController.h"
#include "game/character/Characters.h"
#include "game/match/MatchContext.h"

namespace game {

namespace {
engine::Button* RoundButton(engine::Panel& hud, const char* id, const char* text, glm::vec2 fromBottomRight) {
    auto* b = hud.Add<engine::Button>(id, text);
    // Offsets count from the bottom right corner with y downward, so the distance is negated: the
    // fire button's {60, 200} becomes {-60, -200}, left of and above the corner.
    b->layout = engine::UILayout::At({1, 1}, -fromBottomRight, {110, 110});
    return b;
}
}  // namespace

void InputHudPanel::Awake() {
    match_ = &MatchContext::Of(app());
    // Both are looked up once, here, so they have to be on the object before this Awake runs; one
    // added later stays unconnected.
    auto* input = GetComponent<GameInputController>();
    auto* stick = GetComponent<JoystickController>();
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("InputHud");
    engine::Panel& hud = view->panel();
    hud.color = {0, 0, 0, 0};
    hud.SetVisible(false);
    hud_ = &hud;

    // Later children lie on top: the look area first, under everything.
    auto* look = hud.Add<engine::Selectable>("look_area");
    look->layout = engine::UILayout::Fill();
    auto* stickArea = hud.Add<engine::Selectable>("stick_area");
    // Anchored by fractions of the panel: the left 40 percent of the width and the lower 60
    // percent of the height. On a 1000 by 500 canvas that is x 0 to 400, y 200 to 500. Being added
    // after the look area, it takes the presses there.
    stickArea->layout = {{0, 0.4f}, {0.4f, 1}, {0, 0}, {0, 0}, {0, 0}};
    // The stick comes up under the finger (JoystickController shows and places it) and is
    // see-through, so the chat lines and the map stay readable behind it.
    auto* base = stickArea->Add<engine::Image>("stick_base");
    base->layout = engine::UILayout::At({0, 0}, {0, 0}, {200, 200});
    base->color = {1, 1, 1, 0.18f};
    auto* knob = base->Add<engine::Image>("stick_knob");
    knob->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {80, 80});
    knob->color = {1, 1, 1, 0.45f};

    auto* fire = RoundButton(hud, "fire", "Fire", {60, 200});
    auto* jump = RoundButton(hud, "jump", "Jump", {200, 80});
    auto* reload = RoundButton(hud, "reload", "Reload", {60, 340});
    auto* medicine = RoundButton(hud, "medicine", "Meds", {340, 80});
    auto* interact = RoundButton(hud, "interact", "Use", {200, 340});
    interact->SetVisible(false);  // shown when something in front can be used
    auto* autoshoot = hud.Add<engine::Toggle>("autoshoot");
    autoshoot->layout = engine::UILayout::At({1, 0}, {-80, 40}, {140, 50});
    // Says what the box does: it is not a plain square.
    auto* caption = autoshoot->Add<engine::Label>("autoshoot_caption", "Auto");
    caption->layout = engine::UILayout::Fill(58, 0, 0, 0);
    caption->alignment = engine::TextAlignment::MiddleLeft;
    auto* tip = hud.Add<engine::Panel>("autoshoot_tip");
    tip->layout = engine::UILayout::At({1, 0}, {-80, 100}, {360, 76});
    tip->color = {0.08f, 0.09f, 0.12f, 1};
    tip->SetVisible(false);
    auto* tipText = tip->Add<engine::Label>("autoshoot_tip_text",
                                            "Auto-shoot: fires by itself while the crosshair is on an enemy");
    tipText->layout = engine::UILayout::Fill(10, 6, 10, 6);
    tipText->fontSize = 20;
    tipText->fit.wrap = true;
    autoshoot_ = autoshoot;
    autoshootTip_ = tip;
    // The interact button is left out on purpose: Update sets the visibility of everything in this
    // list each frame and would show it with nothing to use.
    for (engine::UIElement* e : std::initializer_list<engine::UIElement*>{fire, jump, reload, medicine, autoshoot})
        touchOnly_.emplace_back(e);

    // The stick is wired before the test for the input component, so it works without one. The
    // handlers keep plain pointers, so the components must live as long as these elements can send
    // events.
    if (stick) {
        stick->joystickSensitiveArea = stickArea;
        stick->joystickRect = base;
        stick->joystickPoint = knob;
        stickArea->onPress += [stick] { stick->OnTouchDown(); };
        stickArea->onRelease += [stick] { stick->OnTouchUp(); };
    }
    if (!input) return;
    input->myJoystick = stick;
    input->shootNormalBtn = fire;
    input->InvObjInteractBtn = interact;
    input->autoshootToggle = autoshoot;
    look->onPress += [input] { input->GeneralListenerAreaTouchDown(); };
    look->onRelease += [input] { input->GeneralListenerAreaTouchUp(); };
    // Fire and jump need both edges, the press and the release, while the buttons wired to onClick
    // below act once per tap.
    fire->onPress += [input] { input->ShootBtnDown(); };
    fire->onRelease += [input] { input->ShootBtnUp(); };
    jump->onPress += [input] { input->OnJumpBtn(); };
    jump->onRelease += [input] { input->OnJumpBtnUp(); };
    reload->onClick += [input] { input->ReloadBtnClick(); };
    medicine->onClick += [input] { input->ApplyMedicine(); };
    interact->onClick += [input] { input->OnInvObjInteractBtn(); };
    // The handler takes the toggle itself, so the event's own value is not used.
    autoshoot->onValueChanged += [input, autoshoot](bool) { input->OnAutoshootToggle(*autoshoot); };
}

void InputHudPanel::Update() {
    GameController* gc = match_->controller();
    CharacterMotor* self = gc ? OurCharacter(gc) : nullptr;
    // In a vehicle the car's controls take over (CarInputController).
    if (engine::Panel* hud = hud_.get()) hud->SetVisible(self != nullptr && !self->isInCar());
    engine::Input& input = engine::Input::Get();
    // Latches: after the first touch the buttons stay for the life of this panel, even with no
    // finger down. With hideUntilTouch off they show from the start.
    touched_ = touched_ || input.touchCount() > 0;
    const bool touchButtons = !*hideUntilTouch || touched_;
    for (const auto& e : touchOnly_)
        if (engine::UIElement* element = e.get()) element->SetVisible(touchButtons);
    if (engine::UIElement* tip = autoshootTip_.get()) {
        engine::UIElement* toggle = autoshoot_.get();
        const glm::vec2 at = engine::UIRoot::Get().ToCanvas(input.mousePosition());
        // The mouse is converted to canvas units because rect() is in them. The visibility test
        // comes after the loop above, so a switch hidden in this frame brings up no tip even with
        // the mouse over its place; a locked pointer never does.
        tip->SetVisible(toggle && toggle->IsVisibleInHierarchy() && !input.pointerLocked() && toggle->rect().Contains(at));
    }
}

}  // namespace game
