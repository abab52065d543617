/*
 * Builds an open button and a save window in Awake, and in Update decides each frame whether the
 * button may be seen. A click on save runs through OnSaveBtnClick, which reads the field and the
 * clock, to Save, which makes the title, captures the active scene and stores it. Save reports the
 * result as a game message and closes the window only on success.
 */
#include "game/ui/SaveGamePanel.h"

#include <ctime>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/character/Characters.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameMode.h"
#include "game/sandbox/GameSavingManager.h"
#include "game/ui/InventoryWidget.h"
#include "game/ui/LocalizationManager.h"
#include "game/util/GameMessageLogger.h"

namespace game {

void SaveGamePanel::Awake() {
    if (!instance.Claim(this)) return;
    auto* view = GetComponent<engine::UIView>();
    // Reuses a view already on the object and adds one only when there is none.
    if (!view) view = gameObject().AddComponent<engine::UIView>("SaveGame");
    engine::Panel& root = view->panel();
    openBtn = root.Add<engine::Button>("save_game", LocalizationManager::Text("save_game"));
    openBtn->layout = engine::UILayout::At({0, 0}, {110, 214}, {180, 56});
    // The same button opens and closes the window, by asking for the opposite of its present
    // state.
    openBtn->onClick += [this] { ShowSaveGamePanel(!window->visible()); };
    window = root.Add<engine::Panel>("save_game_panel");
    window->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {560, 260});
    window->color = {0.09f, 0.1f, 0.13f, 1};
    auto* caption = window->Add<engine::Label>("save_game_caption", LocalizationManager::Text("save_game"));
    caption->layout = engine::UILayout::At({0.5f, 0}, {0, 36}, {500, 48});
    caption->fontSize = 30;
    gameNameInput = window->Add<engine::InputField>("save_game_title");
    gameNameInput->layout = engine::UILayout::At({0.5f, 0}, {0, 110}, {480, 56});
    // Limits what is typed, not the stored title, which MakeTitle builds from the text and the
    // time.
    gameNameInput->SetCharacterLimit(GameSavingManager::kMaxTypedTitleChars);
    gameNameInput->placeholder().text = LocalizationManager::Text("save_game_name");
    auto* save = window->Add<engine::Button>("save_game_confirm", LocalizationManager::Text("save"));
    // Side by side under the field, clear of it and of each other.
    save->layout = engine::UILayout::At({0.5f, 1}, {-110, -24}, {200, 56});
    save->onClick += [this] { OnSaveBtnClick(); };
    auto* close = window->Add<engine::Button>("save_game_close", LocalizationManager::Text("close"));
    close->layout = engine::UILayout::At({0.5f, 1}, {110, -24}, {200, 56});
    close->onClick += [this] { ShowSaveGamePanel(false); };
    window->SetVisible(false);
}

void SaveGamePanel::OnDestroy() { instance.Release(this); }

void SaveGamePanel::Update() {
    // Only a sandbox match with our character in it has something to save.
    const InventoryWidget* inventory = InventoryWidget::instance.get();
    // An open inventory also hides the button; with no inventory widget that condition is simply
    // skipped.
    openBtn->SetVisible(*CurrentGameMode == GameMode::Sandbox && OurCharacter() != nullptr &&
                        !(inventory && inventory->isOpen()));
    // The window must not outlast its button, so it closes when the match mode changes, the
    // character is gone or the inventory opens.
    if (!openBtn->visible()) window->SetVisible(false);
}

void SaveGamePanel::ShowSaveGamePanel(bool show) {
    window->SetVisible(show);
    if (show)
        if (auto* view = GetComponent<engine::UIView>()) view->panel().SetAsLastSibling();
}

std::string SaveGamePanel::OnSaveBtnClick() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, unlike localtime, which returns a shared static buffer.
    localtime_r(&now, &local);
    return Save(gameNameInput->text(), local);
}

// Takes the time as a parameter, so the title depends only on the arguments and not on the clock.
std::string SaveGamePanel::Save(const std::string& typed, const std::tm& localTime) {
    const std::string title = GameSavingManager::MakeTitle(typed, localTime);
    const std::string stored = GameSavingManager::SaveGame(
        app().store(), title, GameSavingManager::CaptureScene(app().scenes().activeScene()));
    // An empty stored title is the sign of failure; the message shows the title as stored, which
    // may be compared with what was typed.
    GameMessageLogger::LogMessage(stored.empty() ? LocalizationManager::Text("save_failed")
                                                 : LocalizationManager::Text("saved") + ": " + stored);
    // On failure the window stays open with the typed name, so the player can try again.
    if (!stored.empty()) ShowSaveGamePanel(false);
    return stored;
}

}  // namespace game
