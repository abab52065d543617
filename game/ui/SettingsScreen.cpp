/*
 * Lays out the player's settings as rows of controls and keeps them in step with the stored
 * options. Awake builds the controls once; after that a change runs a handler that writes the
 * option and saves the store, while ShowValues goes the other way and fills the controls from the
 * stored values. The flag showing_ keeps the two directions apart. Setting a key takes two steps
 * joined by waiting_: a click on the key's button sets it, and Update gives the next key pressed
 * to that action.
 */
#include "game/ui/SettingsScreen.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioCategory.h"
#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenManager.h"
#include "game/util/GameSettings.h"
#include "game/util/PlayerOptions.h"

namespace game {

using engine::UILayout;
using MenuWidgets::AddButton;
using MenuWidgets::AddLabel;
using MenuWidgets::Localize;

namespace {

// Controls in the left column start 310 past kLeft and are up to 250 wide, so they end at 620,
// short of kRight at 700. Rows 50 apart and 42 high leave a gap of 8.
constexpr float kLeft = 60, kRight = 700, kRowStep = 50, kRowHeight = 42, kTop = 100;
// Indexed by the quality level, so the order is the order of the levels, and the count must match
// the 3 in the quality button's handler.
constexpr const char* kQualityKeys[] = {"quality_low", "quality_medium", "quality_high"};

std::string SizeText(glm::ivec2 size) { return std::to_string(size.x) + "×" + std::to_string(size.y); }

// A size that is not in the list counts as index 0, so the next click on the size button moves to
// index 1.
size_t SizeIndex(glm::ivec2 size) {
    for (size_t i = 0; i < std::size(PlayerOptions::kWindowSizes); ++i)
        if (PlayerOptions::kWindowSizes[i] == size) return i;
    return 0;
}

}  // namespace

void SettingsScreen::Awake() { Build(); }

// The slider sits 6 lower than its caption and is 12 shorter, which centres it in the row: 6 + 30
// + 6 = 42. The range is fixed here; the value comes later from ShowValues.
engine::Slider* SettingsScreen::AddSliderRow(const char* id, const char* caption, const char* key, float y, float min,
                                             float max) {
    engine::Panel& root = panel();
    auto* label = AddLabel(root, std::string(id) + "_caption", caption, UILayout::At({0, 0}, {kLeft, y}, {300, kRowHeight}), 22);
    label->alignment = engine::TextAlignment::MiddleLeft;
    Localize(gameObject(), *label, key);
    auto* slider = root.Add<engine::Slider>(id, min, max);
    slider->layout = UILayout::At({0, 0}, {kLeft + 310, y + 6}, {250, kRowHeight - 12});
    return slider;
}

engine::Toggle* SettingsScreen::AddToggleRow(const char* id, const char* caption, const char* key, float y) {
    auto* toggle = panel().Add<engine::Toggle>(id);
    toggle->layout = UILayout::At({0, 0}, {kLeft, y + 4}, {550, kRowHeight - 8});
    auto* label = toggle->Add<engine::Label>(std::string(id) + "_caption", caption);
    label->layout = UILayout::Fill(48, 0, 0, 0);
    label->alignment = engine::TextAlignment::MiddleLeft;
    label->fontSize = 22;
    Localize(gameObject(), *label, key);
    return toggle;
}

engine::Button* SettingsScreen::AddChoiceRow(const char* id, const char* caption, const char* key, float y) {
    engine::Panel& root = panel();
    auto* label = AddLabel(root, std::string(id) + "_caption", caption, UILayout::At({0, 0}, {kLeft, y}, {300, kRowHeight}), 22);
    label->alignment = engine::TextAlignment::MiddleLeft;
    Localize(gameObject(), *label, key);
    auto* button = AddButton(root, id, "", UILayout::At({0, 0}, {kLeft + 310, y}, {250, kRowHeight}));
    button->label().fontSize = 22;
    return button;
}

// Must run once, before anything calls ShowValues: that method uses the control pointers without a
// null test, and a second run would add another set of buttons to keyButtons_.
void SettingsScreen::Build() {
    engine::Panel& root = panel();
    MenuWidgets::PaintScreen(root);
    root.color.a = 1;  // a long form reads better on a quiet background
    AddTitleAndBack("settings_title", "Settings", "settings");

    float y = kTop;
    sensitivity_ = AddSliderRow("mouse_sensitivity", "Mouse sensitivity", "mouse_sensitivity", y, 0.2f, 3.0f);
    // y is stepped inside the call, so a row's place follows from its order: sensitivity at 100,
    // this one at 150, and so on to the touch toggle at 600. A row put in between moves those
    // below it down.
    invertY_ = AddToggleRow("invert_y", "Invert vertical look", "invert_y", y += kRowStep);
    masterVolume_ = AddSliderRow("master_volume", "Master volume", "master_volume", y += kRowStep, 0, 1);
    effectsVolume_ = AddSliderRow("effects_volume", "Effects volume", "effects_volume", y += kRowStep, 0, 1);
    musicVolume_ = AddSliderRow("music_volume", "Music volume", "music_volume", y += kRowStep, 0, 1);
    fullscreen_ = AddToggleRow("fullscreen", "Fullscreen", "fullscreen", y += kRowStep);
    windowSize_ = AddChoiceRow("window_size", "Window size", "window_size", y += kRowStep);
    windowSize_->label().verbatim = true;  // "1280×720"
    quality_ = AddChoiceRow("quality", "Quality", "quality", y += kRowStep);
    shadows_ = AddToggleRow("shadows", "Shadows", "shadows", y += kRowStep);
    language_ = AddChoiceRow("language", "Language", "language", y += kRowStep);
    language_->label().verbatim = true;  // each language by its own name
    touchControls_ = AddToggleRow("touch_controls", "Touch buttons on the desktop", "touch_controls", y += kRowStep);

    // The comma keeps both calls under the one test; split into two statements, Save would run
    // even while ShowValues fills the controls.
    sensitivity_->onValueChanged += [this](float v) {
        if (!showing_) PlayerOptions::SetMouseSensitivity(v), Save();
    };
    invertY_->onValueChanged += [this](bool on) {
        if (!showing_) PlayerOptions::SetInvertY(on), Save();
    };
    masterVolume_->onValueChanged += [this](float v) {
        if (!showing_) engine::AudioMixer::SetMasterVolume(app().store(), v), Save();
    };
    // One slider drives three categories. ShowValues reads back Effects alone, so the three have
    // to be written together or the slider would not tell the level of the other two.
    effectsVolume_->onValueChanged += [this](float v) {
        if (showing_) return;
        engine::AudioMixer::SetCategoryVolume(app().store(), engine::AudioCategory::Effects, v);
        engine::AudioMixer::SetCategoryVolume(app().store(), engine::AudioCategory::Weapons, v);
        engine::AudioMixer::SetCategoryVolume(app().store(), engine::AudioCategory::Vehicles, v);
        Save();
    };
    musicVolume_->onValueChanged += [this](float v) {
        if (!showing_) PlayerOptions::SetMusicVolume(v), Save();
    };
    fullscreen_->onValueChanged += [this](bool on) {
        if (!showing_) PlayerOptions::SetDisplay(on, PlayerOptions::WindowSize()), Save();
    };
    windowSize_->onClick += [this] {
        const size_t next = (SizeIndex(PlayerOptions::WindowSize()) + 1) % std::size(PlayerOptions::kWindowSizes);
        PlayerOptions::SetDisplay(PlayerOptions::Fullscreen(), PlayerOptions::kWindowSizes[next]);
        Save();
        ShowValues();
    };
    // Levels go 0, 1, 2 and back to 0. ShowValues also reads the shadows toggle again from
    // GameSettings, which has just been given the level.
    quality_->onClick += [this] {
        const int next = (PlayerOptions::QualityLevel() + 1) % 3;
        PlayerOptions::SetQualityLevel(next);
        GameSettings::SetQualityLevel(next, true);
        Save();
        ShowValues();
    };
    shadows_->onValueChanged += [this](bool on) {
        if (!showing_) GameSettings::OnShadowsToggle(on), Save();
    };
    // Two languages, so a click swaps them. The new key is set before ShowValues, which fetches
    // the quality name in the current language.
    language_->onClick += [this] {
        const bool russian = LocalizationManager::currentLangKey() == LanguageKey::Russian;
        PlayerOptions::SetLanguage(russian ? "en" : "ru");
        LocalizationManager::SetLanguageKey(russian ? LanguageKey::English : LanguageKey::Russian);
        Save();
        ShowValues();
    };
    touchControls_->onValueChanged += [this](bool on) {
        if (!showing_) PlayerOptions::SetTouchControls(on), Save();
    };

    // The keys, on the right.
    auto* keysTitle = AddLabel(root, "keys_title", "Keys", UILayout::At({0, 0}, {kRight, kTop}, {520, kRowHeight}), 26);
    Localize(gameObject(), *keysTitle, "key_bindings");
    float ky = kTop;
    for (const KeyBindings::Entry& e : KeyBindings::Entries()) {
        ky += kRowStep;
        auto* caption = AddLabel(root, std::string("bind_") + e.id + "_caption", e.id,
                                 UILayout::At({0, 0}, {kRight, ky}, {260, kRowHeight}), 22);
        caption->alignment = engine::TextAlignment::MiddleLeft;
        Localize(gameObject(), *caption, e.captionKey);
        auto* button = AddButton(root, std::string("bind_") + e.id, "", UILayout::At({0, 0}, {kRight + 270, ky}, {250, kRowHeight}));
        button->label().fontSize = 22;
        button->onClick += [this, action = e.action] { StartBinding(action); };
        keyButtons_.push_back(button);
    }
    auto* reset = AddButton(root, "reset_keys", "Reset keys", UILayout::At({0, 0}, {kRight + 270, ky + kRowStep + 10}, {250, kRowHeight}));
    reset->label().fontSize = 22;
    Localize(gameObject(), reset->label(), "reset_keys");
    // Ends a wait first, so that no button keeps asking for a key and the next press does not
    // change the fresh defaults.
    reset->onClick += [this] {
        waiting_.reset();
        KeyBindings::ResetAll();
        Save();
        ShowValues();
    };
}

// A wait left over from an earlier showing is dropped, or the first key pressed would be bound.
void SettingsScreen::OnShow() {
    BaseScreen::OnShow();
    waiting_.reset();
    ShowValues();
}

// Has to reach its last line: leaving early would keep showing_ set, and the sliders and toggles
// would then stop storing what the player changes.
void SettingsScreen::ShowValues() {
    showing_ = true;
    engine::SettingsStore& store = app().store();
    sensitivity_->SetValueWithoutNotify(PlayerOptions::MouseSensitivity());
    invertY_->SetIsOnWithoutNotify(PlayerOptions::InvertY());
    masterVolume_->SetValueWithoutNotify(engine::AudioMixer::MasterVolume(store));
    effectsVolume_->SetValueWithoutNotify(engine::AudioMixer::CategoryVolume(store, engine::AudioCategory::Effects));
    musicVolume_->SetValueWithoutNotify(PlayerOptions::MusicVolume());
    fullscreen_->SetIsOnWithoutNotify(PlayerOptions::Fullscreen());
    windowSize_->SetText(SizeText(PlayerOptions::WindowSize()));
    quality_->SetText(LocalizationManager::Text(kQualityKeys[PlayerOptions::QualityLevel()]));
    shadows_->SetIsOnWithoutNotify(GameSettings::ShadowsEnabled());
    language_->SetText(LocalizationManager::currentLangKey() == LanguageKey::Russian ? "Русский" : "English");
    touchControls_->SetIsOnWithoutNotify(PlayerOptions::TouchControls());
    const auto& entries = KeyBindings::Entries();
    // Buttons and entries are matched by position, so the list must keep the order and length it
    // had in Build.
    for (size_t i = 0; i < keyButtons_.size(); ++i) {
        const bool waiting = waiting_ && *waiting_ == entries[i].action;
        keyButtons_[i]->SetText(waiting ? LocalizationManager::Text("press_a_key")
                                        : std::string(engine::KeyName(KeyBindings::Key(entries[i].action))));
        keyButtons_[i]->label().verbatim = !waiting;  // a key's name
    }
    showing_ = false;
}

// A click on another key's button while one waits moves the wait there; ShowValues then gives the
// first button its key name back.
void SettingsScreen::StartBinding(KeyBindings::Action action) {
    waiting_ = action;
    ShowValues();
}

// While a key is awaited, the lowest key code that went down this frame is taken and the base
// update is skipped for that frame. With no press, the base update runs as usual.
void SettingsScreen::Update() {
    if (waiting_) {
        engine::Input& input = engine::Input::Get();
        for (size_t k = 1; k < engine::kKeyCount; ++k) {
            const auto key = engine::KeyCode(k);
            if (!input.GetKeyDown(key)) continue;
            // Escape gives up, unless it is the key being set (leaving the match).
            if (key != engine::KeyCode::Escape || *waiting_ == KeyBindings::Action::Leave) {
                // If Bind returns false nothing is saved, yet the wait ends all the same.
                if (KeyBindings::Bind(*waiting_, key)) Save();
            }
            waiting_.reset();
            ShowValues();
            if (ScreenManager* m = manager()) m->TakeBackKey();  // that press is not the back key
            return;
        }
    }
    BaseScreen::Update();
}

// While a key is awaited, back cancels the wait and stays on the screen; the next one goes to the
// base screen.
void SettingsScreen::OnBackButtonClick() {
    if (waiting_) {
        waiting_.reset();
        ShowValues();
        return;
    }
    BaseScreen::OnBackButtonClick();
}

void SettingsScreen::Save() { app().store().Save(); }

}  // namespace game
