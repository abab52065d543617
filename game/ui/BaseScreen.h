#pragma once
#include "engine/core/Component.h"

namespace engine {
class Panel;
class Transform;
}  // namespace engine
namespace game {

class ScreenManager;

// One full-screen panel of the menu. The screen's object carries a UIView; showing the
// screen activates the object, hiding it deactivates it. Each screen remembers the one it
// replaced, so the back key (Escape) returns there.
class BaseScreen : public engine::Component {
public:
    bool isActive = false;  // true while shown
    BaseScreen* previousScreen = nullptr;

    // Each frame: the back key going down while the screen is shown acts as its back button.
    void Update() override;

    virtual void MoveToPreviousScreen();
    virtual void MoveToNextScreen() {}
    virtual void OnBackButtonClick();
    virtual void OnShow();
    virtual void OnHide();
    virtual void Show();
    virtual void Hide();

    // The name the headless report gives the screen on show.
    virtual const char* screenName() const = 0;

protected:
    engine::Panel& panel();  // the screen's UI, made by its UIView
    // The screen's caption at the top and its back button ("back") at the top left.
    void AddTitleAndBack(const char* titleId, const char* title, const char* titleKey);
    static ScreenManager* manager();
    // Puts the menu camera at the screen's own viewpoint.
    static void MoveMenuCamera(const engine::Transform* viewpoint);
};

}  // namespace game
