#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/util/ContentPath.h"
#include "game/economy/CatalogueSettings.h"
#include "game/economy/CharacterData.h"
#include "game/economy/PlayerGunPrefabData.h"
#include "game/match/GameMode.h"
#include "game/match/Map.h"
#include "game/match/MapID.h"

namespace game {

// The content catalogue: characters, maps, preview guns, team colours and store links,
// read from content/ when the first copy comes into being. A file that fails leaves its
// part empty (with an error line) and the lookups fall back.
class DataModel : public engine::Component, public CatalogueSettings {
public:
    static inline engine::OneOfAKind<DataModel> instance;
    // This build behaves as the Android one: store links and platform rules follow it.
    static inline engine::AppLocal<bool> isAndroid;
    static inline engine::AppLocal<bool> isIOS;
    static inline engine::AppLocal<int> SystemMemorySize;  // megabytes
    static inline engine::AppLocal<int> GpuMemorySize;     // megabytes; 0 when the platform does not say

    explicit DataModel(std::string contentDir = engine::ContentDir()) : contentDir_(std::move(contentDir)) {}

    std::vector<CharacterData> Players;  // the first is the default character
    std::vector<Map> Maps;               // by order, highest first
    std::vector<PlayerGunPrefabData> PreviewGuns;

    // The character with that id; the first for ""; null when none matches.
    const CharacterData* GetPlayerId(const std::string& id) const;
    // A skin drawn at random from the character's skins; 0 for an unknown character.
    uint8_t GetRandomSkinIndex(const std::string& playerId) const;
    // The map with that id, else the first of the sorted maps (an empty record without maps).
    const Map& GetMap(MapID id) const;
    // A map drawn at random among those that support the mode; Proto01 when none does.
    MapID GetMapForMode(GameMode mode) const;
    // The template names of the characters: the only ones a peer may spawn.
    std::vector<std::string> CharacterTemplateNames() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Load();
    void FirstLaunchSetUp();
    void RepairSelectedPlayer();
    std::string contentDir_;
};

}  // namespace game
