#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"

namespace game {

enum class LanguageKey : int32_t { English = 0, Russian = 1 };

// The texts code builds at run time, in English or Russian. The two fixed tables live in
// content/texts/en.json and ru.json (key → text, in the tables' order) and are read once
// per process. The language is chosen from the device language when the manager comes into
// being; there is no in-game switch, only the --lang flag (SetLanguageOverride).
class LocalizationManager : public engine::Component {
public:
    struct Table {
        std::vector<std::pair<std::string, std::string>> entries;  // in file order
        std::unordered_map<std::string, size_t> index;
        const std::string* Find(std::string_view key) const;
    };
    // Reads one table; false with the reason when the file is missing or malformed.
    static bool LoadTable(const std::string& path, Table& table, std::string& error);

    static inline engine::OneOfAKind<LocalizationManager> instance;
    // Fired whenever the language in use may have changed (labels refresh on it).
    static inline engine::AppLocal<engine::Event<>> LanguageChanged;

    static const Table& localizedStringsEnglish();
    static const Table& localizedStringsRussian();
    // Our own texts for what the fixed tables have no key for (content/texts/ui_en.json,
    // ui_ru.json): every caption on screen has a key in one of the two pairs.
    static const Table& ownStringsEnglish();
    static const Table& ownStringsRussian();
    static const std::string& loadError();  // empty when every table was read

    // The text of the key in the table in use, or "not found".
    static std::string GetStringByKey(std::string_view key);
    // The text of a key of the fixed tables or of our own, in the language in use; null
    // when neither has it.
    static const std::string* FindText(std::string_view key);
    static std::string Text(std::string_view key);  // FindText, or "not found"
    // Russian and English pick their table; any other value keeps the table in use.
    static void SetLanguageKey(LanguageKey key);
    static LanguageKey currentLangKey();
    static const Table& currentLocDic();

    // The --lang flag: replaces the device language of the current App and applies it.
    static void SetLanguageOverride(std::string code);

    void Awake() override;
    void OnDestroy() override { instance.Release(this); }

private:
    static void ChooseFromDeviceLanguage();
};

}  // namespace game
