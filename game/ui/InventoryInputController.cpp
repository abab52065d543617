/*
 * Turns on-screen buttons and a drag area into commands for the local player's inventory manager.
 * Clicks are passed on at once, while holds leave state behind (distanceSign_, fingerID,
 * throwDownAt_) that Update or the matching release uses. The manager's SelectionChanged event
 * drives OnItemSelected, which swaps the controls for an empty hand with those for a held item and
 * resets that state. Awake builds the controls, Start learns whether the arena allows inventory
 * objects, and Update decides each frame whether the panel shows at all.
 */
#include "game/ui/InventoryInputController.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIView.h"
#include "game/character/Characters.h"
#include "game/match/ArenaScript.h"
#include "game/match/MatchContext.h"
#include "game/sandbox/PlayerInventoryManager.h"
#include "game/ui/InventoryWidget.h"
#include "game/ui/LocalizationManager.h"

namespace game {

// Looked up anew on each call instead of being stored, because our character may not exist yet or
// may be replaced. Callers must expect null.
PlayerInventoryManager* InventoryInputController::inventoryManager() const {
    CharacterMotor* me = OurCharacter();
    return me ? me->gameObject().GetComponent<PlayerInventoryManager>() : nullptr;
}

void InventoryInputController::Awake() {
    match_ = &MatchContext::Of(app());
    if (!instance.Claim(this)) return;
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("InventoryControls");
    panel_ = &view->panel();

    // The turning area sits under the buttons: the middle right of the screen.
    rotationPanel = panel_->Add<engine::Selectable>("rotation_area");
    rotationPanel->layout = {{0.55f, 0.25f}, {0.8f, 0.6f}, {0, 0}, {0, 0}, {0, 0}};
    rotationPanel->onPress += [this] { RotationAreaDown(); };
    rotationPanel->onRelease += [this] { RotationAreaUp(); };

    // A row under the match clock, between the inventory button and the minimap: clear of the
    // gun picker above, the aim and the touch buttons.
    auto button = [this](const char* id, const char* key, float slot) {
        auto* b = panel_->Add<engine::Button>(id, LocalizationManager::Text(key));
        // Slots are 118 apart and the buttons 112 wide, which leaves 6 between them: slots -2 to 2
        // give x offsets of -286, -168, -50, 68 and 186.
        b->layout = engine::UILayout::At({0.5f, 0}, {-50 + slot * 118, 150}, {112, 48});
        b->label().fontSize = 22;
        return b;
    };
    // Picking up and putting down share a slot, as one applies to an empty hand and the other to a
    // held item.
    selectItemBtn = button("select_item", "pick_up", -2);
    deselectItemBtn = button("deselect_item", "put_down", -2);
    removeItemBtn = button("remove_item", "delete", -1);
    throwBtn = button("throw_item", "throw", 0);
    minusBtn = button("item_nearer", "nearer", 1);
    plusBtn = button("item_further", "further", 2);
    selectItemBtn->onClick += [this] { SelectBtnClick(); };
    deselectItemBtn->onClick += [this] { DeselectBtnClick(); };
    removeItemBtn->onClick += [this] { RemoveSelectedItemBtnClick(); };
    throwBtn->onPress += [this] { ThrowBtnDown(); };
    throwBtn->onRelease += [this] { ThrowBtnUp(); };
    // Press and release are used instead of a click because the distance keeps changing for as
    // long as the button is held, one step per Update.
    plusBtn->onPress += [this] { SetDistanceHold(+1); };
    plusBtn->onRelease += [this] { SetDistanceHold(0); };
    minusBtn->onPress += [this] { SetDistanceHold(-1); };
    minusBtn->onRelease += [this] { SetDistanceHold(0); };
    panel_->SetVisible(false);

    subscriptions_.Add(*PlayerInventoryManager::SelectionChanged, [this](bool selected) { OnItemSelected(selected); });
}

void InventoryInputController::Start() {
    ArenaScript* arena = match_->arena();
    // A maximum of 0 turns the controls off for the whole match, and so does a missing arena.
    available_ = arena && arena->maxInvObjectsCount != 0;
    OnItemSelected(false);
}

void InventoryInputController::OnDestroy() {
    subscriptions_.Clear();
    instance.Release(this);
}

void InventoryInputController::OnItemSelected(bool selected) {
    selectItemBtn->SetVisible(false);  // until the crosshair is on something to pick up
    // Lets the next Update check the aim at once instead of waiting out the rest of the interval.
    nextAimCheck_ = 0;
    for (engine::UIElement* e : {static_cast<engine::UIElement*>(deselectItemBtn), static_cast<engine::UIElement*>(removeItemBtn),
                                 static_cast<engine::UIElement*>(throwBtn), static_cast<engine::UIElement*>(plusBtn),
                                 static_cast<engine::UIElement*>(minusBtn), static_cast<engine::UIElement*>(rotationPanel)})
        e->SetVisible(selected);
    // Losing the item ends any hold in progress; otherwise a distance step, a drag or a started
    // throw would carry over to the next item.
    if (!selected) {
        distanceSign_ = 0;
        fingerID = -1;
        throwDownAt_ = -1;
    }
}

void InventoryInputController::SelectBtnClick() {
    if (PlayerInventoryManager* m = inventoryManager()) m->SelectItemInFront();
}

void InventoryInputController::DeselectBtnClick() {
    if (PlayerInventoryManager* m = inventoryManager()) m->DeselectCurrentItem();
}

void InventoryInputController::RemoveSelectedItemBtnClick() {
    if (PlayerInventoryManager* m = inventoryManager()) m->RemoveSelectedItem();
}

void InventoryInputController::ThrowBtnDown() { throwDownAt_ = app().time().realtimeSinceStartup; }

void InventoryInputController::ThrowBtnUp() {
    // A negative time means no throw is being charged, for example when the item was lost between
    // press and release; that release is ignored.
    if (throwDownAt_ < 0) return;
    const double held = app().time().realtimeSinceStartup - throwDownAt_;
    throwDownAt_ = -1;
    // The strength grows evenly with the hold: half of kThrowChargeSeconds gives 0.5, and anything
    // beyond the full time stays at 1.
    OnThrowBtn(float(std::clamp(held / kThrowChargeSeconds, 0.0, 1.0)));
}

void InventoryInputController::OnThrowBtn(float strengthK) {
    if (PlayerInventoryManager* m = inventoryManager()) m->ThrowItem(strengthK);
}

void InventoryInputController::RotationAreaDown() {
    fingerID = 1;
    // Both positions start at the pointer, so the first frame's movement is zero and the item does
    // not jump by the distance from the previous drag.
    curTouchPos = prevTouchPos = engine::Input::Of(app()).mousePosition();
}

void InventoryInputController::RotationAreaUp() {
    fingerID = -1;
    prevTouchPos = curTouchPos;
}

void InventoryInputController::Update() {
    PlayerInventoryManager* m = inventoryManager();
    const InventoryWidget* inventory = InventoryWidget::instance.get();
    panel_->SetVisible(available_ && m != nullptr && !(inventory && inventory->isOpen()));
    // Pick up is offered while the crosshair is on something that can be picked up.
    if (m && !m->HasSelection()) {
        const double now = app().time().timeSinceLevelLoad;
        if (now >= nextAimCheck_) {
            // Limits the aim test to about ten a second; the button may therefore trail the
            // crosshair by up to a tenth of a second.
            nextAimCheck_ = now + 0.1;
            selectItemBtn->SetVisible(m->ItemInFront().item != nullptr);
        }
    }
    // Everything below acts on a held item, so an empty hand or a missing character ends the frame
    // here.
    if (!m || !m->HasSelection()) return;
    if (distanceSign_ != 0) m->UpdateDistance(distanceSign_);
    // The old position is saved before the new one is read, which makes delta the movement since
    // the last frame: from x 400 to 412 it is 12. Without a press curTouchPos stays as it was, so
    // delta is zero and the item is not turned.
    prevTouchPos = curTouchPos;
    if (fingerID == 1) curTouchPos = engine::Input::Of(app()).mousePosition();
    const glm::vec2 delta = curTouchPos - prevTouchPos;
    if (delta.x != 0) m->SetRotationDelta(delta.x, delta.y);
}

}  // namespace game
