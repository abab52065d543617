#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game {

// The languages the game has texts for; every other device language is Unknown.
enum class SystemLanguage : int32_t { Unknown, English, Russian, Spanish, Portuguese, French, German };

// The device's system language. On the desktop it comes from the environment the way
// gettext reads it (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG: "ru_RU.UTF-8" is Russian);
// the --lang flag overrides it for one App.
class DeviceLanguage {
public:
    using GetEnv = std::function<const char*(const char* name)>;

    static SystemLanguage Current();         // the override of the current App, else the environment
    static std::string CurrentCode();        // two-letter code, "" when none is set
    static void SetOverride(std::string code);  // "" goes back to the environment
    static const std::string& Override();

    // The language code of the first locale variable that is set and not empty.
    static std::string CodeFromEnvironment(const GetEnv& getEnv);
    // "ru_RU.UTF-8", "ru-RU", "RU" → "ru"; "C" and "POSIX" name no language → "".
    static std::string CodeFromLocale(std::string_view locale);
    static SystemLanguage FromCode(std::string_view code);
};

}  // namespace game
