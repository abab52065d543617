// The player's settings in the headless client: the script's `setting KEY VALUE`, and the
// report's "settings" (what is stored, as it takes effect) and "labels" (every text shown
// on screen with the id of its widget).
#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioCategory.h"
#include "engine/core/App.h"
#include "engine/input/KeyCode.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRoot.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/input/KeyBindings.h"
#include "game/ui/LocalizationManager.h"
#include "game/util/GameSettings.h"
#include "game/util/PlayerOptions.h"

namespace game {

namespace {

using Command = HeadlessScript::Command;

// The whole text has to be a number: "12" passes, while "12a" stops at the "a" with ptr short of
// end and fails. An empty string, a leading "+" and a value too large for int fail as well. Since
// "12a" still writes 12 to out, a caller must look at the result before using the number.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Sets one setting as the settings screen would; false with the reason when the key is
// unknown or the value does not fit it.
bool ApplySetting(const std::string& key, const std::string& value, std::string& error) {
    engine::SettingsStore& store = engine::App::Get().store();
    int number = 0;
    // Parsed once for all branches but not required yet, because key bindings and the language
    // take words. Each numeric branch tests isNumber itself.
    const bool isNumber = ParseInt(value, number);
    for (const KeyBindings::Entry& e : KeyBindings::Entries())
        if (key == KeyBindings::StoreKey(e.action)) {
            // An unknown key name and a Bind that refuses the key end in the same error; the
            // optional is tested first, so Bind never gets an empty code.
            const auto code = engine::KeyCodeFromName(value);
            if (!code || !KeyBindings::Bind(e.action, *code)) {
                error = "setting " + key + ": \"" + value + "\" is not a key that can be bound";
                return false;
            }
            return true;
        }
    if (key == GameSettings::kShadowsKey) {
        // The comma operator stores the message and then yields false, so refusing takes a single
        // statement. The other branches below do the same.
        if (!isNumber || (number != 0 && number != 1)) return error = "setting " + key + " takes 0 or 1", false;
        GameSettings::OnShadowsToggle(number == 1);
        return true;
    }
    if (key == PlayerOptions::kLanguageKey) {
        if (value != "en" && value != "ru") return error = "setting " + key + " takes en or ru", false;
        PlayerOptions::SetLanguage(value);
        LocalizationManager::SetLanguageKey(value == "ru" ? LanguageKey::Russian : LanguageKey::English);
        return true;
    }
    if (key == PlayerOptions::kQualityKey) {
        if (!isNumber || number < 0 || number > 2) return error = "setting " + key + " takes 0, 1 or 2", false;
        PlayerOptions::SetQualityLevel(number);
        // The level goes to both owners because the report reads both: "quality" from
        // PlayerOptions and "qualityInUse" from GameSettings.
        GameSettings::SetQualityLevel(number, true);
        return true;
    }
    const bool percent = key == engine::AudioMixer::kMasterKey || key == PlayerOptions::kMusicVolumeKey ||
                         key == PlayerOptions::kMouseSensitivityKey;
    bool known = percent;
    // Going through the categories by index accepts any category counted in kAudioCategoryCount
    // without a list of names here.
    for (int c = 0; c < engine::kAudioCategoryCount; ++c)
        known = known || key == engine::AudioMixer::Key(engine::AudioCategory(c));
    for (const char* own : PlayerOptions::kAllKeys) known = known || key == own;
    // The key is judged before the value, so a misspelt key with a bad value is reported as
    // unknown and not as a number error.
    if (!known) return error = "setting: unknown key " + key, false;
    if (!isNumber) return error = "setting " + key + " takes a whole number", false;
    store.SetInt(key, number);
    // Each of these keys applies the display by itself, so a script that sets the width and then
    // the height applies it twice.
    if (key == PlayerOptions::kFullscreenKey || key == PlayerOptions::kWindowWidthKey ||
        key == PlayerOptions::kWindowHeightKey)
        PlayerOptions::ApplyDisplay();
    return true;
}

nlohmann::ordered_json Settings() {
    engine::SettingsStore& store = engine::App::Get().store();
    nlohmann::ordered_json j;
    j["mouseSensitivity"] = PlayerOptions::MouseSensitivity();
    j["invertY"] = PlayerOptions::InvertY();
    j["masterVolume"] = engine::AudioMixer::MasterVolume(store);
    j["effectsVolume"] = engine::AudioMixer::CategoryVolume(store, engine::AudioCategory::Effects);
    j["musicVolume"] = PlayerOptions::MusicVolume();
    j["fullscreen"] = PlayerOptions::Fullscreen();
    const glm::ivec2 size = PlayerOptions::WindowSize();
    // Two plain numbers in braces become a JSON array, such as [1280, 720].
    j["windowSize"] = {size.x, size.y};
    j["quality"] = PlayerOptions::QualityLevel();
    j["qualityInUse"] = GameSettings::GetQualityLevel();
    j["shadows"] = GameSettings::ShadowsEnabled();
    // Any language key other than Russian is reported as "en".
    j["language"] = LocalizationManager::currentLangKey() == LanguageKey::Russian ? "ru" : "en";
    j["touchControls"] = PlayerOptions::TouchControls();
    nlohmann::ordered_json keys;
    // The report names a binding by e.id, whereas `setting` matches
    // KeyBindings::StoreKey(e.action), so the two names need not be the same.
    for (const KeyBindings::Entry& e : KeyBindings::Entries()) keys[e.id] = std::string(engine::KeyName(KeyBindings::Key(e.action)));
    j["keys"] = keys;
    return j;
}

// The id a text goes by: its own, else the nearest named holder (a button's caption).
std::string IdOf(const engine::UIElement& e) {
    for (const engine::UIElement* up = &e; up; up = up->parent())
        if (!up->id().empty()) return up->id();
    return {};
}

// Walks the tree depth first, parent before children, which fixes the order of the labels in the
// report. A hidden element ends the walk for its whole subtree. A label with empty text adds no
// entry, but its children are still visited.
void CollectLabels(const engine::UIElement& e, nlohmann::ordered_json& out) {
    if (!e.IsVisibleInHierarchy()) return;
    if (auto* label = dynamic_cast<const engine::Label*>(&e); label && !label->text.empty()) {
        nlohmann::ordered_json j;
        j["id"] = IdOf(e);
        j["text"] = label->text;
        out.push_back(j);
    }
    for (const auto& child : e.children()) CollectLabels(*child, out);
}

}  // namespace

// The command handler returns true on every path, even after a failure: the error text carries the
// failure, and the command never waits.
void InstallSettingsPart(GameClient& client) {
    client.script().Register("setting", [](const Command& c, std::string& error) {
        if (c.args.size() != 2) {
            error = "setting takes KEY and VALUE";
            return true;
        }
        // The store is saved only after a setting was accepted.
        if (ApplySetting(c.args[0], c.args[1], error)) engine::App::Get().store().Save();
        return true;
    }, "setting KEY VALUE");

    client.AddReportSection([](nlohmann::ordered_json& report) {
        report["settings"] = Settings();
        // Made an array explicitly so that a screen without text reports [] and not null.
        nlohmann::ordered_json labels = nlohmann::ordered_json::array();
        CollectLabels(engine::UIRoot::Get().root(), labels);
        report["labels"] = labels;
    });
}

}  // namespace game
