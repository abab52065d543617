/*
 * Checks the translation tables, the rules for choosing a language, and the labels that follow it.
 * The first tests read the two built-in tables directly and feed broken files to LoadTable. The
 * others start a LocalizationManager under a set environment, attach LocalizedLabel2 components to
 * labels and change the language through SetLanguageKey or SetLanguageOverride. The environment
 * has to be set before the manager is created, and a new caption gets a Step before its text is
 * read. After that a language change must reach the labels within the call itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRoot.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/LocalizedLabel2.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScopedEnv.h"

using namespace game;

namespace {

using Table = LocalizationManager::Table;

// The expected keys in table order. Adding, removing or moving a key in either table means
// changing this list, and the count checked below, in the same way.
const std::vector<std::string> kKeys = {
    "play", "play_teamfight", "play_custom", "shop", "toch_to_enter_name", "back", "balance",
    "capture_flag", "password", "team_fight", "deathmatch", "sandbox", "loading",
    "connection_screen_title", "load_game_btn", "create_game_btn", "room_title",
    "room_players_count", "mode", "map", "shop_screen_title", "free_coins", "apply",
    "not_enough_money", "buy", "new_game_screen_title", "create_new_game_btn",
    "select_game_mode_lbl", "select_map_lbl", "enter_game_title", "map_players",
    "saved_game_screen_title", "select_saved_map", "watch_clips_msg", "get_free_money_btn",
    "failed_to_load_video", "waiting_other_players", "me_was_kicked_msg", "menu", "continue",
    "team", "won", "it_is_a_draw", "winner_reward", "exp", "coins", "player_name", "frags",
    "kill_assists", "deaths", "reward", "raund_completed", "join_team_lbl", "join_btn", "score",
    "update", "not_now_update", "new_version_msg", "too_many_objects", "too_many_vehicles",
    "incorrect_password",
};

// Keeps the order of the entries, so comparing two results also compares their order.
std::vector<std::string> KeysOf(const Table& table) {
    std::vector<std::string> keys;
    for (const auto& [key, text] : table.entries) keys.push_back(key);
    return keys;
}

TEST(LocalizationTables, BothHoldTheSameKeysInTheSameOrder) {
    // Stops here if loading failed, so a load error is not reported as a long list of missing
    // keys.
    ASSERT_EQ(LocalizationManager::loadError(), "");
    EXPECT_EQ(kKeys.size(), 61u);
    EXPECT_EQ(KeysOf(LocalizationManager::localizedStringsEnglish()), kKeys);
    EXPECT_EQ(KeysOf(LocalizationManager::localizedStringsRussian()), kKeys);
    for (const Table* t :
         {&LocalizationManager::localizedStringsEnglish(), &LocalizationManager::localizedStringsRussian()})
        for (const auto& [key, text] : t->entries) EXPECT_FALSE(text.empty()) << key;
}

// Spelling mistakes, double spaces and line breaks are part of the expected text. Correcting one
// in a table fails here until the entry is changed too.
TEST(LocalizationTables, TrickyEntriesAreVerbatim) {
    struct Entry {
        const char* key;
        const char* english;
        const char* russian;
    };
    const Entry entries[] = {
        {"free_coins", "Free \ncoins", "Бесплатные\n монеты"},
        {"watch_clips_msg", "Watch clips and get  coins", "Смотри видео и получай монеты"},
        {"failed_to_load_video", "Failed toload video,\n try later", "Не удалость загрузить видео,\n попробуйте позже"},
        {"waiting_other_players", "Waiting other players . . .", "Ожидание других игроков"},
        {"me_was_kicked_msg", "You was kicked from the room", "Тебя кикнули o_O"},
        {"new_version_msg", "New version available.\nIt's better to update", "Новая версия доступна, пожалуйста обновите"},
        {"shop_screen_title", "Shop", "Настройки игрока"},
        {"play_teamfight", "Battle", "Battle"},
        {"raund_completed", "Raund completed", "Раунд окончен"},
        {"too_many_vehicles", "Too many vehicles in the scene, remove some to create new",
         "Слишком много машин на сцене, удалите некоторые чтобы создать новые"},
        {"not_enough_money", "Not enough money", "Не хватает монет чтобы получить"},
        {"incorrect_password", "Incorrect password", "Неверный пароль"},
    };
    for (const Entry& e : entries) {
        const std::string* en = LocalizationManager::localizedStringsEnglish().Find(e.key);
        const std::string* ru = LocalizationManager::localizedStringsRussian().Find(e.key);
        // Both pointers are null-checked before they are read, and the failing key is printed.
        ASSERT_TRUE(en && ru) << e.key;
        EXPECT_EQ(*en, e.english) << e.key;
        EXPECT_EQ(*ru, e.russian) << e.key;
    }
}

// Puts test tables in the fixture's own folder, for LoadTable to read back by path.
struct TableFiles : AppFixture {
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir);
        const std::string path = (dir / name).string();
        // Replaces any earlier file of that name, which lets the cases below share one. The
        // temporary stream closes at the end of the statement, so the text is on disk before the
        // path is returned.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(TableFiles, BrokenTablesAreRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // In turn: an object without its closing brace, valid JSON of the wrong kind, and a good entry
    // followed by a number. The last one is what tests that "play" is not left behind in the
    // table.
    const Case cases[] = {
        {"{\"play\": \"Play\"", "not a JSON object"},
        {"[\"play\", \"Play\"]", "not a JSON object"},
        {"{\"play\": \"Play\", \"buy\": 3}", "\"buy\" is not a string"},
    };
    for (const Case& c : cases) {
        // A fresh table and message for each case, so neither can carry over from the one before.
        Table table;
        std::string error;
        EXPECT_FALSE(LocalizationManager::LoadTable(Write("t.json", c.text), table, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(table.entries.empty()) << "nothing half-read";
    }
    Table table;
    std::string error;
    EXPECT_FALSE(LocalizationManager::LoadTable((dir / "missing.json").string(), table, error));
    // A file that cannot be opened must be named in the message.
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

// Builds the two parts the language tests need: a manager, and captions whose component holds a
// label and an optional table key. Without a key a caption has only its own translations to use.
struct Localization : AppFixture {
    LocalizationManager* StartManager() {
        return engine::GameObject::Create("LocalizatioManager")->AddComponent<LocalizationManager>();
    }
    // A caption as a screen builds one: an English label and its translations.
    LocalizedLabel2* Caption(const std::string& english, const std::string& key = {}) {
        // The English text goes straight into the label, and the component is given that label to
        // rewrite.
        auto* label = engine::UIRoot::Of(app).root().Add<engine::Label>("", english);
        return engine::GameObject::Create("caption")->AddComponent<LocalizedLabel2>(label, key);
    }
};

// Russian gets its own table; a language without a table, such as German, and the plain "C" locale
// fall back to English.
TEST_F(Localization, DeviceLanguagePicksTheTable) {
    struct Case {
        const char* lang;
        LanguageKey key;
        const char* vehicles;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", LanguageKey::Russian, "Слишком много машин на сцене, удалите некоторые чтобы создать новые"},
        {"de_DE.UTF-8", LanguageKey::English, "Too many vehicles in the scene, remove some to create new"},
        {"C", LanguageKey::English, "Too many vehicles in the scene, remove some to create new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Declared before the client, so the language is in place when the manager starts and
        // stays until the client is gone.
        ScopedEnv env{{"LANG", c.lang}};
        engine::App client({.name = "client", .dataDir = (dir / "client").string()});
        // Makes the inner client current, so the static calls below read its manager and not one
        // of the fixture's app.
        engine::App::Scope clientScope(client);
        engine::GameObject::Create("LocalizatioManager")->AddComponent<LocalizationManager>();
        EXPECT_EQ(LocalizationManager::currentLangKey(), c.key);
        EXPECT_EQ(LocalizationManager::GetStringByKey("too_many_vehicles"), c.vehicles);
        EXPECT_EQ(LocalizationManager::GetStringByKey("no_such_key"), "not found");
        EXPECT_EQ(LocalizationManager::GetStringByKey(""), "not found");
    }
}

TEST_F(Localization, OnlyKnownKeysSwitchTheTable) {
    ScopedEnv env{{"LANG", "ru_RU"}};
    StartManager();
    // The unknown value is still stored and reported as the current key; only the choice of table
    // ignores it.
    LocalizationManager::SetLanguageKey(LanguageKey(7));
    EXPECT_EQ(LocalizationManager::currentLangKey(), LanguageKey(7));
    EXPECT_EQ(LocalizationManager::GetStringByKey("apply"), "Применить") << "an unknown key keeps the table";
    LocalizationManager::SetLanguageKey(LanguageKey::English);
    EXPECT_EQ(LocalizationManager::GetStringByKey("apply"), "Apply");

    // A second manager (the menu scene loaded again) removes itself and changes nothing.
    engine::Ref<engine::GameObject> second(&StartManager()->gameObject());
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(LocalizationManager::GetStringByKey("apply"), "Apply");
}

TEST_F(Localization, LanguageOverrideBeatsTheEnvironmentAndRefreshesLabels) {
    // The language comes through LC_ALL here, where the other tests set LANG.
    ScopedEnv env{{"LC_ALL", "ru_RU.UTF-8"}};
    StartManager();
    LocalizedLabel2* apply = Caption("Apply", "apply");
    Step();
    EXPECT_EQ(apply->label->text, "Применить");

    LocalizationManager::SetLanguageOverride("en");
    EXPECT_EQ(LocalizationManager::currentLangKey(), LanguageKey::English);
    // No Step in between: SetLanguageOverride itself has to refresh the labels.
    EXPECT_EQ(apply->label->text, "Apply");
    LocalizationManager::SetLanguageOverride("");
    EXPECT_EQ(apply->label->text, "Применить") << "back to the environment's language";
}

// A label looks for its own text in the chosen language first, then for the table's text by key,
// and otherwise shows its English caption. "play" has both its own texts and a key, "title" has no
// key, so under "ru" the first shows its own "Играй!" and the second stays "Garage".
TEST_F(Localization, LabelsUseTheirOwnTranslationForTheDeviceLanguage) {
    ScopedEnv env{{"LANG", "en_US.UTF-8"}};
    StartManager();
    LocalizedLabel2* play = Caption("Play", "play");
    play->germanText = "Spielen";
    play->spanishText = "";  // no Spanish translation
    play->russianText = "Играй!";
    LocalizedLabel2* title = Caption("Garage");
    title->germanText = "Garage (de)";
    title->frenchText = "Garage (fr)";
    Step();
    EXPECT_EQ(play->label->text, "Play");

    struct Case {
        const char* lang;
        const char* play;
        const char* title;
    };
    const Case cases[] = {
        {"de", "Spielen", "Garage (de)"},
        {"es", "Play", "Garage"},           // empty Spanish text: the English caption stays
        {"ru", "Играй!", "Garage"},         // the label's own translation before the table's
        {"fr", "Play", "Garage (fr)"},
        {"pt", "Play", "Garage"},
        {"ja", "Play", "Garage"},
        {"en", "Play", "Garage"},
    };
    // The cases run on the same two labels, so each starts from the text the last one left. After
    // "de" the label reads "Spielen", and "es" must bring back "Play"; the English caption
    // therefore has to be kept apart from the shown text.
    for (const Case& c : cases) {
        LocalizationManager::SetLanguageOverride(c.lang);
        EXPECT_EQ(play->label->text, c.play) << c.lang;
        EXPECT_EQ(title->label->text, c.title) << c.lang;
    }

    // Changing the field alone does not redraw the label; the switch from "en", the last case, to
    // "ru" does.
    play->russianText.clear();
    LocalizationManager::SetLanguageOverride("ru");
    EXPECT_EQ(play->label->text, "Играть") << "without its own Russian, the table's";
}

// Covers a component that writes into a button's inner label, one whose label has been removed,
// and one that never had a label.
TEST_F(Localization, ButtonCaptionsAndGoneLabelsAreSafe) {
    ScopedEnv env{{"LANG", "ru"}};
    StartManager();
    auto* shop = engine::UIRoot::Of(app).root().Add<engine::Button>("shop", "Shop");
    engine::GameObject::Create("shop caption")->AddComponent<LocalizedLabel2>(&shop->label(), "shop");
    LocalizedLabel2* orphan = Caption("Back", "back");
    Step();
    EXPECT_EQ(shop->text(), "Магазин");

    // Only the label goes; its component stays subscribed, so the next language change still calls
    // it.
    orphan->label->Remove();
    Step();  // the label is gone; a language change must not touch it
    LocalizationManager::SetLanguageOverride("en");
    EXPECT_EQ(shop->text(), "Shop");
    engine::GameObject::Destroy(&orphan->gameObject());
    // The destruction is given a frame to take effect before the subscribers are counted.
    Step();
    LocalizationManager::SetLanguageOverride("ru");
    // The one subscriber left is the shop button's caption.
    EXPECT_EQ(LocalizationManager::LanguageChanged->Count(), 1u) << "destroyed labels unsubscribe";

    // Created without a label: the message in the log names its game object, and asking for its
    // English text must still work.
    auto* unset = engine::GameObject::Create("broken")->AddComponent<LocalizedLabel2>();
    Step();
    EXPECT_TRUE(app.log().Contains("LocalizedLabel2 on broken has no label"));
    EXPECT_EQ(unset->englishText(), "");
}

}  // namespace
