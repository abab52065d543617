#pragma once
#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Panel;
class Toggle;
}  // namespace engine

namespace game {

class MatchContext;

// The pause window over the match (the leave key, Esc, opens and closes it): resume, back
// to the menu (leaves the room), the shadows switch on devices strong enough for shadows,
// and in the sandbox the save-game panel. Ids: `pause_window`, `pause_resume`,
// `pause_menu`, `pause_shadows`, `pause_save`.
class PauseWindow : public engine::Component {
public:
    static inline engine::OneOfAKind<PauseWindow> instance;
    static inline engine::AppLocal<engine::Event<bool>> ShadowToggled;

    void Awake() override;
    void OnDestroy() override { instance.Release(this); }
    void Build(engine::Panel& parent);

    bool shown() const;
    void Toggle();
    void Show();  // the pause panel as it opens: the shadows switch set from the store
    void OnResume();
    void OnLoadMenu();
    void OnShadowToggle(bool on);
    void ShowSaveGamePanel(bool show);

private:
    engine::Ref<engine::Panel> window_;
    engine::Ref<engine::Toggle> shadowToggle_;
    engine::Ref<engine::Button> save_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
