/*
 * Reduces a locale text to a lower-case language code and maps that code to one of the game's
 * languages. The text comes from the App's override or else from the environment, and both go
 * through CodeFromLocale, so they may be spelled the same ways.
 */
#include "game/util/DeviceLanguage.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/AppLocal.h"

namespace game {

namespace {

engine::AppLocal<std::string> languageOverride;

}  // namespace

std::string DeviceLanguage::CodeFromLocale(std::string_view locale) {
    // A locale ends its language at _ - . or @.
    const size_t end = locale.find_first_of("_-.@");
    // With no separator in the text, end is npos and the whole text is taken.
    std::string code(locale.substr(0, end));
    // The cast is needed because tolower is undefined for negative char values.
    for (char& c : code) c = char(std::tolower((unsigned char)c));
    // Compared after the cut and the lowering, so "C.UTF-8" gives "" as well.
    if (code == "c" || code == "posix") return {};
    return code;
}

std::string DeviceLanguage::CodeFromEnvironment(const GetEnv& getEnv) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getEnv(name);
        if (!value) continue;
        // LANGUAGE may list several ("ru:en"); the first that names a language wins.
        std::string_view list = value;
        while (!list.empty()) {
            const size_t colon = list.find(':');
            std::string code = CodeFromLocale(list.substr(0, colon));
            if (!code.empty()) return code;
            // For "C:ru" the first part gives no code, and the loop goes on with "ru". If no part
            // gives one, the next variable is tried.
            list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
        }
    }
    return {};
}

SystemLanguage DeviceLanguage::FromCode(std::string_view code) {
    struct Entry {
        std::string_view code;
        SystemLanguage language;
    };
    static constexpr Entry kKnown[] = {
        {"en", SystemLanguage::English}, {"ru", SystemLanguage::Russian},    {"es", SystemLanguage::Spanish},
        {"pt", SystemLanguage::Portuguese}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
    };
    // Full locales are accepted too: "pt-BR" becomes "pt" and gives Portuguese, while "it" is not
    // in the table and gives Unknown.
    const std::string normalized = CodeFromLocale(code);
    for (const Entry& e : kKnown)
        if (e.code == normalized) return e.language;
    return SystemLanguage::Unknown;
}

std::string DeviceLanguage::CurrentCode() {
    // The override belongs to an App, so it is read only when there is a current one. An override
    // of "C" gives "" and does not fall back to the environment.
    if (engine::App::Current() && !languageOverride->empty()) return CodeFromLocale(*languageOverride);
    return CodeFromEnvironment([](const char* name) { return std::getenv(name); });
}

SystemLanguage DeviceLanguage::Current() { return FromCode(CurrentCode()); }

void DeviceLanguage::SetOverride(std::string code) { *languageOverride = std::move(code); }

const std::string& DeviceLanguage::Override() { return *languageOverride; }

}  // namespace game
