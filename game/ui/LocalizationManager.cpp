/*
 * Finds texts by key in four JSON tables, a fixed one and an own one each for English and Russian,
 * loaded together at first use. FindText tries the fixed table of the language in use and then the
 * own one, while GetStringByKey stops at the fixed one. The language state is held apart from the
 * tables, and every choice passes through SetLanguageKey, which raises LanguageChanged. Awake
 * reports load errors, installs the lookup for Texts and makes the first choice.
 */
#include "game/ui/LocalizationManager.h"

#include "game/util/Texts.h"

#include <nlohmann/json.hpp>

#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"
#include "game/util/DeviceLanguage.h"
#include "game/util/PlayerOptions.h"

namespace game {

namespace {

struct Tables {
    LocalizationManager::Table english;
    LocalizationManager::Table russian;
    LocalizationManager::Table ownEnglish;
    LocalizationManager::Table ownRussian;
    std::string error;
};

const Tables& LoadedTables() {
    // A function-level static, so the files are read on the first call and never again, even after
    // a failure. A table that fails stays empty and the others still load.
    static const Tables tables = [] {
        Tables t;
        std::string error;
        if (!LocalizationManager::LoadTable(engine::ContentPath("texts/en.json"), t.english, error)) t.error = error;
        // The messages are joined: if both Russian files fail, the result is the first reason, ";
        // " and the second.
        if (!LocalizationManager::LoadTable(engine::ContentPath("texts/ru.json"), t.russian, error))
            t.error += (t.error.empty() ? "" : "; ") + error;
        if (!LocalizationManager::LoadTable(engine::ContentPath("texts/ui_en.json"), t.ownEnglish, error))
            t.error += (t.error.empty() ? "" : "; ") + error;
        if (!LocalizationManager::LoadTable(engine::ContentPath("texts/ui_ru.json"), t.ownRussian, error))
            t.error += (t.error.empty() ? "" : "; ") + error;
        return t;
    }();
    return tables;
}

struct LanguageState {
    LanguageKey key = LanguageKey::English;
    // Kept beside key because a key other than the two known languages changes key but not the
    // table.
    bool russianTable = false;  // which table is in use; English until told otherwise
};
engine::AppLocal<LanguageState> state;

}  // namespace

const std::string* LocalizationManager::Table::Find(std::string_view key) const {
    auto it = index.find(std::string(key));
    // The pointer leads into entries, so it holds only until the table is loaded again or changed.
    return it == index.end() ? nullptr : &entries[it->second].second;
}

bool LocalizationManager::LoadTable(const std::string& path, Table& table, std::string& error) {
    table = {};
    std::string text;
    if (!engine::ReadTextFile(path, text, error)) return false;
    // The false turns exceptions off, so bad JSON comes back as a discarded value. The ordered
    // type keeps the keys in file order for entries.
    const auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + ": not a JSON object of key to text";
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            error = path + ": the text of \"" + key + "\" is not a string";
            // One value that is not a string rejects the whole file, including the texts already
            // read from it.
            table = {};
            return false;
        }
        // The size before the push is the position the new entry will get, 0 for the first, so
        // this line must come before emplace_back.
        table.index.emplace(key, table.entries.size());
        table.entries.emplace_back(key, value.get<std::string>());
    }
    return true;
}

const LocalizationManager::Table& LocalizationManager::localizedStringsEnglish() { return LoadedTables().english; }
const LocalizationManager::Table& LocalizationManager::localizedStringsRussian() { return LoadedTables().russian; }
const LocalizationManager::Table& LocalizationManager::ownStringsEnglish() { return LoadedTables().ownEnglish; }
const LocalizationManager::Table& LocalizationManager::ownStringsRussian() { return LoadedTables().ownRussian; }
const std::string& LocalizationManager::loadError() { return LoadedTables().error; }

const LocalizationManager::Table& LocalizationManager::currentLocDic() {
    return state->russianTable ? localizedStringsRussian() : localizedStringsEnglish();
}

LanguageKey LocalizationManager::currentLangKey() { return state->key; }

std::string LocalizationManager::GetStringByKey(std::string_view key) {
    const std::string* text = currentLocDic().Find(key);
    return text ? *text : "not found";
}

const std::string* LocalizationManager::FindText(std::string_view key) {
    if (const std::string* text = currentLocDic().Find(key)) return text;
    // Stays within the language in use: a key missing from both Russian tables is not looked up in
    // the English ones.
    return (state->russianTable ? ownStringsRussian() : ownStringsEnglish()).Find(key);
}

std::string LocalizationManager::Text(std::string_view key) {
    const std::string* text = FindText(key);
    return text ? *text : "not found";
}

void LocalizationManager::SetLanguageKey(LanguageKey key) {
    state->key = key;
    if (key == LanguageKey::Russian) state->russianTable = true;
    if (key == LanguageKey::English) state->russianTable = false;
    LanguageChanged->Invoke();
}

void LocalizationManager::ChooseFromDeviceLanguage() {
    // The language the player chose on the settings screen wins over the device's; the
    // --lang flag (an override of the device language) wins over both.
    const std::string chosen = DeviceLanguage::Override().empty() ? PlayerOptions::Language() : "";
    if (!chosen.empty()) {
        // Any saved choice other than "ru" gives English.
        SetLanguageKey(chosen == "ru" ? LanguageKey::Russian : LanguageKey::English);
        return;
    }
    const bool russian = DeviceLanguage::Current() == SystemLanguage::Russian;
    // A device set to French, say, gets the English tables.
    SetLanguageKey(russian ? LanguageKey::Russian : LanguageKey::English);
}

void LocalizationManager::SetLanguageOverride(std::string code) {
    // Must be set first, since the choice below reads the override.
    DeviceLanguage::SetOverride(std::move(code));
    ChooseFromDeviceLanguage();
}

void LocalizationManager::Awake() {
    if (!instance.Claim(this)) return;
    // Asking for the error also loads the tables if nothing has yet. A failure is only logged, and
    // lookups then miss the lost keys.
    if (!loadError().empty()) engine::LogError("texts: " + loadError());
    Texts::Install([](std::string_view key) { return FindText(key); });
    ChooseFromDeviceLanguage();
}

}  // namespace game
