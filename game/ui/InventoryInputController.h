#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"

namespace engine {
class Button;
class Panel;
class Selectable;
}  // namespace engine

namespace game {

class MatchContext;
class PlayerInventoryManager;

// The carry controls of a sandbox map: pick up what the crosshair points at, put it down,
// delete it, throw it (the longer the hold, the harder, over a second), bring it nearer or
// further while held, and turn it by dragging on the rotation area.
class InventoryInputController : public engine::Component {
public:
    static inline engine::OneOfAKind<InventoryInputController> instance;
    static constexpr double kThrowChargeSeconds = 1.0;

    engine::Button* selectItemBtn = nullptr;
    engine::Button* deselectItemBtn = nullptr;
    engine::Button* removeItemBtn = nullptr;
    engine::Button* throwBtn = nullptr;
    engine::Button* plusBtn = nullptr;
    engine::Button* minusBtn = nullptr;
    engine::Selectable* rotationPanel = nullptr;
    int fingerID = -1;  // 1: the mouse on the desktop
    glm::vec2 prevTouchPos{0}, curTouchPos{0};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SelectBtnClick();
    void DeselectBtnClick();
    void RemoveSelectedItemBtnClick();
    void ThrowBtnDown();
    void ThrowBtnUp();
    void OnThrowBtn(float strengthK);
    void RotationAreaDown();
    void RotationAreaUp();
    // Holding the plus or minus button: each frame one step further or nearer.
    void SetDistanceHold(int sign) { distanceSign_ = sign; }

    void OnItemSelected(bool selected);  // which buttons show
    PlayerInventoryManager* inventoryManager() const;

private:
    engine::Panel* panel_ = nullptr;
    int distanceSign_ = 0;
    double throwDownAt_ = -1;
    double nextAimCheck_ = 0;
    bool available_ = false;
    engine::EventSubscriptions subscriptions_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
