/*
 * Builds the pause window once and afterwards only shows or hides it, so its elements and handlers
 * stay in place between openings. Build must come before Show has any effect, because Show returns
 * early while the window reference is empty. The buttons and the shadows switch lead to the On...
 * handlers, which pass the work on to the match controller, the settings store or the save panel's
 * shared instance.
 */
#include "game/hud/PauseWindow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Toggle.h"
#include "game/match/GameController.h"
#include "game/match/GameMode.h"
#include "game/match/MatchContext.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/SaveGamePanel.h"
#include "game/util/Device.h"
#include "game/util/GameSettings.h"

namespace game {

using engine::UILayout;

void PauseWindow::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Claim(this, false);
}

void PauseWindow::Build(engine::Panel& parent) {
    engine::Panel* w = MenuWidgets::AddWindow(parent, "pause_window", UILayout::At({0.5f, 0.5f}, {0, 0}, {460, 400}));
    window_ = w;
    MenuWidgets::Localize(gameObject(), *MenuWidgets::AddLabel(*w, "pause_title", "Pause", UILayout::At({0.5f, 0}, {0, 24}, {400, 50}), 34),
                          "hud_pause");
    auto* resume = MenuWidgets::AddButton(*w, "pause_resume", "Resume", UILayout::At({0.5f, 0}, {0, 96}, {320, 60}));
    MenuWidgets::Localize(gameObject(), resume->label(), "hud_resume");
    resume->onClick += [this] { OnResume(); };
    auto* save = MenuWidgets::AddButton(*w, "pause_save", "Save the map", UILayout::At({0.5f, 0}, {0, 166}, {320, 60}));
    MenuWidgets::Localize(gameObject(), save->label(), "hud_save_map");
    // Hiding the window makes shown() false, so a Toggle while the save panel is up goes to Show,
    // not to OnResume.
    save->onClick += [this] {
        // The save window takes the pause window's place.
        if (auto* pause = window_.get()) pause->SetVisible(false);
        ShowSaveGamePanel(true);
    };
    save_ = save;
    auto* shadows = w->Add<engine::Toggle>("pause_shadows");
    shadows->layout = UILayout::At({0.5f, 0}, {0, 236}, {320, 50});
    auto* caption = shadows->Add<engine::Label>("pause_shadows_caption", "Shadows");
    caption->layout = UILayout::Fill(58, 0, 0, 0);
    caption->alignment = engine::TextAlignment::MiddleLeft;
    MenuWidgets::Localize(gameObject(), *caption, "hud_shadows");
    shadows->onValueChanged += [this](bool on) { OnShadowToggle(on); };
    shadowToggle_ = shadows;
    auto* menu = MenuWidgets::AddButton(*w, "pause_menu", "Menu", UILayout::At({0.5f, 1}, {0, -24}, {320, 60}));
    MenuWidgets::Localize(gameObject(), menu->label(), "menu");
    menu->onClick += [this] { OnLoadMenu(); };
}

bool PauseWindow::shown() const { return window_ && window_->visible(); }

void PauseWindow::Toggle() {
    if (shown()) OnResume();
    else Show();
}

// Reads device power, the shadow setting and the save panel's presence again at each opening,
// since they are not tracked while the window is hidden.
void PauseWindow::Show() {
    engine::Panel* w = window_.get();
    if (!w) return;
    w->SetVisible(true);
    w->SetAsLastSibling();
    if (auto* t = shadowToggle_.get()) {
        const DevicePower power = Device::DevicePower();
        t->SetVisible(power == DevicePower::Strong || power == DevicePower::Top);
        // Set without notifying: a plain set would run OnShadowToggle, which announces a change
        // and writes the setting although the player touched nothing.
        t->SetIsOnWithoutNotify(GameSettings::ShadowsEnabled());
    }
    if (auto* s = save_.get()) s->SetVisible(SaveGamePanel::instance.get() != nullptr);
}

// Closes the save panel as well, so neither of the two is left over the match.
void PauseWindow::OnResume() {
    ShowSaveGamePanel(false);
    if (auto* w = window_.get()) w->SetVisible(false);
}

void PauseWindow::OnLoadMenu() {
    // The windows close first, and they close even when there is no controller to leave through.
    OnResume();
    if (GameController* gc = match_->controller()) gc->GoToMainMenu();
}

void PauseWindow::OnShadowToggle(bool on) {
    ShadowToggled->Invoke(on);
    GameSettings::OnShadowsToggle(on);
}

void PauseWindow::ShowSaveGamePanel(bool show) {
    if (SaveGamePanel* panel = SaveGamePanel::instance.get()) panel->ShowSaveGamePanel(show);
}

}  // namespace game
