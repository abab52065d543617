/*
 * Fills the content catalogue from its JSON files and answers lookups on it. Awake claims the
 * single instance, sets the platform values and runs Load. Start then checks the stored player
 * selection against the loaded characters, so it relies on Load having run. The lookups fall back
 * when data is missing, and the two random ones draw from the app's generator.
 */
#include "game/economy/DataModel.h"

#include <algorithm>
#include <unistd.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Random.h"
#include "game/economy/CatalogueLoader.h"
#include "game/economy/StorageController.h"
#include "game/match/MapLayout.h"

namespace game {

namespace {

int SystemMemoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying: 4194304 pages of 4096 bytes are 2^34 bytes, too many for a
    // 32-bit long, and give 16384.
    return int((long long)pages * pageSize / (1024 * 1024));
}

// Keep `error` a reference: callers fill it in an argument of this same call, and a by-value copy
// could be made before the loader writes it.
void Report(bool ok, const std::string& error) {
    if (!ok) engine::LogError("catalogue: " + error);
}

}  // namespace

const CharacterData* DataModel::GetPlayerId(const std::string& id) const {
    if (id.empty()) return Players.empty() ? nullptr : &Players.front();
    for (const CharacterData& character : Players)
        if (character.shopItem.id == id) return &character;
    return nullptr;
}

uint8_t DataModel::GetRandomSkinIndex(const std::string& playerId) const {
    const CharacterData* character = GetPlayerId(playerId);
    if (!character || character->skins.empty()) return 0;
    // With 300 skins the count becomes 256, so skins past index 255 are never drawn.
    const int count = std::min<int>(int(character->skins.size()), 256);  // travels as one byte
    return uint8_t(app().random().Range(0, count));
}

const Map& DataModel::GetMap(MapID id) const {
    // Static, so the returned reference stays valid after the call.
    static const Map kNoMap{};
    for (const Map& map : Maps)
        if (map.mapID == id) return map;
    return Maps.empty() ? kNoMap : Maps.front();
}

MapID DataModel::GetMapForMode(GameMode mode) const {
    std::vector<MapID> candidates;
    for (const Map& map : Maps)
        if (map.Supports(mode)) candidates.push_back(map.mapID);
    if (candidates.empty()) return MapID::Proto01;
    // Relies on Range leaving out its upper bound; an index equal to the size would read past the
    // end.
    return candidates[size_t(app().random().Range(0, int(candidates.size())))];
}

std::vector<std::string> DataModel::CharacterTemplateNames() const {
    std::vector<std::string> names;
    for (const CharacterData& character : Players) names.push_back(character.shopItem.id);
    return names;
}

void DataModel::Awake() {
    // A copy that loses the claim must neither reload the files nor overwrite the shared platform
    // values.
    if (!instance.Claim(this)) return;
    *isAndroid = true;
    *isIOS = false;
    *SystemMemorySize = SystemMemoryMegabytes();
    *GpuMemorySize = 0;  // a desktop build has no portable way to ask
    Load();
}

void DataModel::Load() {
    std::string error;
    Report(LoadCharacters(contentDir_ + "/catalogue/characters.json", Players, error), error);
    Report(LoadPreviewGuns(contentDir_ + "/catalogue/guns.json", PreviewGuns, error), error);
    Report(LoadCatalogueSettings(contentDir_ + "/catalogue/datamodel.json", *this, error), error);
    Report(LoadMapList(contentDir_ + "/maps.json", Maps, error), error);
    // Sorted once here rather than at Start, so lookups made before the first frame agree.
    std::stable_sort(Maps.begin(), Maps.end(), [](const Map& a, const Map& b) { return a.order > b.order; });
    if (Players.empty()) engine::LogError("catalogue: no characters; nothing can be spawned");
}

// Without characters both steps do nothing, so a failed catalogue never overwrites the stored
// selection.
void DataModel::Start() {
    FirstLaunchSetUp();
    RepairSelectedPlayer();
}

void DataModel::FirstLaunchSetUp() {
    // With no characters the first-launch flag stays set, so the set-up is tried again on a later
    // start.
    if (!StorageController::IsFirstLaunch() || Players.empty()) return;
    StorageController::SetSelectedPlayer(Players.front().shopItem.id);
    StorageController::SetIsFirstLaunch(false);
}

// The match spawns the selected character by name: a stored name the catalogue no longer
// has (a character removed in an update) would spawn nothing, so it becomes the default.
void DataModel::RepairSelectedPlayer() {
    const std::string selected = StorageController::SelectedPlayer();
    // The empty name needs its own test: GetPlayerId("") returns the default character and would
    // make it look valid.
    if (Players.empty() || (!selected.empty() && GetPlayerId(selected))) return;
    const std::string fallback = Players.front().shopItem.id;
    engine::LogWarning(selected.empty() ? "catalogue: no selected character, using \"" + fallback + "\""
                                        : "catalogue: selected character \"" + selected + "\" is unknown, using \"" +
                                              fallback + "\"");
    StorageController::SetSelectedPlayer(fallback);
}

void DataModel::OnDestroy() { instance.Release(this); }

}  // namespace game
