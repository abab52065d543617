/*
 * Checks the route from environment variables to a language code, and from a code to a
 * SystemLanguage. The table test passes in its own lookup, so the machine's locale cannot affect
 * it. The fixture test sets real variables, then checks that an override wins for the current App
 * only.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/util/DeviceLanguage.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScopedEnv.h"

using namespace game;

namespace {

TEST(DeviceLanguage, FirstSetLocaleVariableWins) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* code;
    };
    // LANGUAGE is asked first, then LC_ALL, LC_MESSAGES and LANG. LANGUAGE may be a
    // colon-separated list: "pt_BR:en" gives its first entry, cut at the underscore to "pt".
    const Case cases[] = {
        {{{"LANG", "ru_RU.UTF-8"}}, "ru"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "fr"},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "es_ES@euro"}}, "es"},
        {{{"LC_ALL", "es_ES"}, {"LANGUAGE", "pt_BR:en"}}, "pt"},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "RU"}}, "ru"},        // empty ones are skipped
        {{{"LANGUAGE", ":ru:en"}}, "ru"},
        {{{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}, "ru"},                 // C names no language
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "POSIX"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // An unset variable gives nullptr, while one set to nothing gives "", so both kinds of
        // absence are exercised.
        auto getEnv = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DeviceLanguage::CodeFromEnvironment(getEnv), c.code);
    }
    EXPECT_EQ(DeviceLanguage::FromCode("ru-RU"), SystemLanguage::Russian);
    EXPECT_EQ(DeviceLanguage::FromCode("de"), SystemLanguage::German);
    EXPECT_EQ(DeviceLanguage::FromCode("ja_JP"), SystemLanguage::Unknown);
    EXPECT_EQ(DeviceLanguage::FromCode(""), SystemLanguage::Unknown);
}

using DeviceLanguageApp = AppFixture;

TEST_F(DeviceLanguageApp, OverrideBeatsTheEnvironmentForOneApp) {
    ScopedEnv env{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}};
    EXPECT_EQ(DeviceLanguage::Current(), SystemLanguage::Russian);
    DeviceLanguage::SetOverride("de");
    EXPECT_EQ(DeviceLanguage::Current(), SystemLanguage::German);
    {
        // The override belongs to the fixture's App, so this second one still reads LC_ALL. The
        // closing brace makes the first App current again.
        engine::App other({.name = "other", .dataDir = (dir / "other").string()});
        engine::App::Scope otherScope(other);
        EXPECT_EQ(DeviceLanguage::Current(), SystemLanguage::Russian);
    }
    // An empty code removes the override.
    DeviceLanguage::SetOverride("");
    EXPECT_EQ(DeviceLanguage::Current(), SystemLanguage::Russian);
}

}  // namespace
