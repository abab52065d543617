/*
 * Keeps sandbox saves in the settings store, where a game's title is itself the key of its
 * document and one more key holds the joined list of titles. CaptureScene gathers the placed
 * objects, MakeTitle builds a title, and SaveGame makes it unique and writes document and list
 * together. Reading goes through the list first. Because titles share their keys with other
 * settings, IsTitle decides which strings may be used as keys for saving, reading or deleting.
 */
#include "game/sandbox/GameSavingManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Utf8.h"
#include "game/sandbox/InventoryObject.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string> SplitTitles(const std::string& joined) {
    std::vector<std::string> out;
    const std::string_view sep = GameSavingManager::kSeparator;
    size_t start = 0;
    // Empty pieces are dropped, so an empty list gives no titles. After the last piece, start
    // lands beyond the end by the separator's length, which ends the loop.
    while (start <= joined.size()) {
        size_t at = joined.find(sep, start);
        if (at == std::string::npos) at = joined.size();
        if (at > start) out.push_back(joined.substr(start, at - start));
        start = at + sep.size();
    }
    return out;
}

std::string JoinTitles(const std::vector<std::string>& titles) {
    std::string out;
    for (const std::string& t : titles) {
        if (!out.empty()) out += GameSavingManager::kSeparator;
        out += t;
    }
    return out;
}

}  // namespace

std::string GameSavingManager::MakeTitle(std::string_view typed, const std::tm& localTime) {
    std::string cleaned;
    // Dropping every single bar means a typed text can't form the separator and split its own list
    // entry. Cleaning precedes truncation, so removed characters don't use up the length limit.
    for (const char c : typed)
        if (!IsControl(static_cast<unsigned char>(c)) && c != '|') cleaned += c;
    cleaned = std::string(engine::utf8::Truncate(cleaned, kMaxTypedTitleChars));
    int hour = localTime.tm_hour % 12;
    // Midnight and noon both give 0 after the modulo and are written as 12, while 15 becomes 03.
    if (hour == 0) hour = 12;
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, localTime.tm_min % 60, localTime.tm_sec % 61);
    return cleaned + " game_" + time;
}

bool GameSavingManager::IsTitle(std::string_view entry) {
    if (entry.size() > 256) return false;
    for (const char c : entry)
        if (IsControl(static_cast<unsigned char>(c))) return false;
    // An optional " (N)" suffix of a repeated title.
    if (!entry.empty() && entry.back() == ')') {
        const size_t open = entry.rfind(" (");
        // At least one digit must stand between the brackets. "Fort game_03:07:09 (2)" has 22
        // characters and open = 18, so 21 > 21 is false and it passes; with "()" it is 21 > 20 and
        // fails.
        if (open == std::string_view::npos || open + 3 > entry.size() - 1) return false;
        for (size_t i = open + 2; i + 1 < entry.size(); ++i)
            if (!IsDigit(entry[i])) return false;
        entry = entry.substr(0, open);
    }
    constexpr std::string_view kMark = " game_";
    // The text before the mark may be empty, so the shortest title is the mark plus eight
    // characters of time, 14 in all. Only the shape of the time is checked, not its range.
    if (entry.size() < kMark.size() + 8) return false;
    const std::string_view time = entry.substr(entry.size() - 8);
    if (entry.substr(entry.size() - 8 - kMark.size(), kMark.size()) != kMark) return false;
    return IsDigit(time[0]) && IsDigit(time[1]) && time[2] == ':' && IsDigit(time[3]) && IsDigit(time[4]) &&
           time[5] == ':' && IsDigit(time[6]) && IsDigit(time[7]);
}

std::string GameSavingManager::SaveGame(engine::SettingsStore& store, const std::string& title,
                                        SavedGameInfo game) {
    if (!IsTitle(title)) return {};
    // Works on the raw list, not the filtered one, so entries that fail IsTitle survive the
    // rewrite.
    std::vector<std::string> titles = SplitTitles(store.GetString(kTitlesKey));
    std::string stored = title;
    // The suffix is always added to the original title, so a third save becomes "... (3)" and not
    // "... (2) (3)".
    for (int n = 2; std::find(titles.begin(), titles.end(), stored) != titles.end(); ++n)
        stored = title + " (" + std::to_string(n) + ")";
    game.gameTitle = stored;
    titles.push_back(stored);
    store.SetString(stored, SavedGameFormat::Write(game));
    store.SetString(kTitlesKey, JoinTitles(titles));
    return store.Save() ? stored : std::string();
}

std::vector<std::string> GameSavingManager::GetSavedGamesList(const engine::SettingsStore& store) {
    std::vector<std::string> titles = SplitTitles(store.GetString(kTitlesKey));
    titles.erase(std::remove_if(titles.begin(), titles.end(), [](const std::string& t) { return !IsTitle(t); }),
                 titles.end());
    return titles;
}

SavedGameFormat::ReadResult GameSavingManager::GetSavedGame(const engine::SettingsStore& store,
                                                            const std::string& title) {
    const std::vector<std::string> titles = GetSavedGamesList(store);
    // Being listed is required before the store is read, so a title that merely equals another
    // setting's key returns an error and not that setting's value.
    if (std::find(titles.begin(), titles.end(), title) == titles.end()) {
        SavedGameFormat::ReadResult missing;
        missing.error = "no saved game is listed under that title";
        return missing;
    }
    if (!store.HasKey(title)) {
        SavedGameFormat::ReadResult missing;
        missing.error = "the saved game's document is missing";
        return missing;
    }
    return SavedGameFormat::Read(store.GetString(title));
}

bool GameSavingManager::RemoveGame(engine::SettingsStore& store, const std::string& title) {
    std::vector<std::string> titles = SplitTitles(store.GetString(kTitlesKey));
    titles.erase(std::remove(titles.begin(), titles.end(), title), titles.end());
    store.SetString(kTitlesKey, JoinTitles(titles));
    // The list entry goes whatever it looks like, but a key is deleted only if it has a title's
    // shape; otherwise a stray list entry could erase another setting.
    if (IsTitle(title)) store.DeleteKey(title);
    return store.Save();
}

SavedGameInfo GameSavingManager::CaptureScene(const std::string& sceneName) {
    SavedGameInfo game;
    game.sceneName = sceneName;
    net::NetSession* s = net::NetSession::Get();
    // Without a session there are no views to walk, so the result carries the scene name and no
    // items.
    if (!s) return game;
    for (const auto& [id, view] : s->views()) {
        engine::GameObject& o = view->gameObject();
        auto* item = o.GetComponent<InventoryObject>();
        if (!item || !item->countsAsPlacedItem() || !o.activeInHierarchy()) continue;
        SavedItem saved;
        saved.id = item->id;
        saved.categoryId = item->categoryId;
        saved.prefabName = item->prefabName();
        saved.pos = o.transform().position();
        glm::vec3 e = o.transform().eulerAngles();
        // Brings each angle into 0 up to but not including 360. The inner fmod keeps the sign, so
        // -90 becomes 270 after adding 360; the outer one brings 10 + 360 back to 10.
        for (int k = 0; k < 3; ++k) e[k] = std::fmod(std::fmod(e[k], 360.0f) + 360.0f, 360.0f);
        saved.rot = e;
        game.items.push_back(std::move(saved));
    }
    return game;
}

}  // namespace game
