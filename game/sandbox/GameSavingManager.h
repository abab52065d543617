#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AppLocal.h"
#include "game/sandbox/SavedGameFormat.h"

namespace engine {
class SettingsStore;
}

namespace game {

// Saved sandbox games in the settings store: one document per game under its title, and
// the list of titles under "all_game_titles", joined by "|||". A save writes the document
// and the list in one store transaction, so a crash never leaves one without the other.
class GameSavingManager {
public:
    static constexpr const char* kTitlesKey = "all_game_titles";
    static constexpr const char* kSeparator = "|||";
    static constexpr size_t kMaxTypedTitleChars = 32;

    // The typed text, cleaned (no separator bars, no control characters, at most
    // kMaxTypedTitleChars characters), then " game_" and the local time as hh:mm:ss on the
    // 12-hour clock: "Fort" at 15:07:09 gives "Fort game_03:07:09".
    static std::string MakeTitle(std::string_view typed, const std::tm& localTime);

    // Stores the game under `title` (a " (2)", " (3)", ... suffix when the list already
    // holds it) and returns the title it was stored under; empty when the store could not
    // be written.
    static std::string SaveGame(engine::SettingsStore& store, const std::string& title, SavedGameInfo game);

    // The titles in the order of saving; entries that could not be a title this game wrote
    // (and so might name another setting) are left out.
    static std::vector<std::string> GetSavedGamesList(const engine::SettingsStore& store);

    // The saved game under a listed title; an error when the title is not listed or its
    // document does not read.
    static SavedGameFormat::ReadResult GetSavedGame(const engine::SettingsStore& store, const std::string& title);

    // Removes every copy of the title from the list and its document, in one save.
    static bool RemoveGame(engine::SettingsStore& store, const std::string& title);

    // Whether a list entry has the shape of a title: "<text> game_hh:mm:ss", maybe " (N)".
    static bool IsTitle(std::string_view entry);

    // Every placed object of the running scene, as a saved game of that scene.
    static SavedGameInfo CaptureScene(const std::string& sceneName);

    // A saved game being reopened: set by the list screen before the room is created; the
    // new room's master places its objects once our character is in (SavedGameRestorer).
    static inline engine::AppLocal<std::optional<SavedGameInfo>> pendingGame;
};

}  // namespace game
