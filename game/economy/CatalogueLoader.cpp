/*
 * Reads the catalogue's JSON files into characters, preview guns, sandbox categories and settings.
 * The three list loaders share LoadList, which opens the file, finds the list and passes its
 * entries to a reader; the readers fill one entry through Fields and refuse it if a field fails.
 * Problems are collected along the way rather than stopping at the first, and Report turns them
 * into the error text and the result. Settings follow a gentler path in which a bad field does not
 * discard the rest.
 */
#include "game/economy/CatalogueLoader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "engine/util/JsonFields.h"

namespace game {

using engine::Json;

namespace {

using Problems = engine::JsonProblems;
using Fields = engine::JsonFields;

// Names an entry's place for problem messages, counting from zero: the third character is
// "characters[2]".
std::string Where(const char* list, size_t index) { return std::string(list) + "[" + std::to_string(index) + "]"; }

// Ids are the keys of the bought flags: a second entry with the same id is dropped.
bool Unique(std::set<std::string>& seen, const std::string& id, const std::string& where, Problems& problems) {
    // Callers ask only after the entry itself was accepted, so a refused entry does not reserve
    // its id and a later valid one can still use it.
    if (id.empty() || seen.insert(id).second) return true;
    problems.Add(where, "duplicate id \"" + id + "\", entry skipped");
    return false;
}

void ReadBaseItem(Fields& f, BasePreviewPrefabItem& item) {
    item.id = f.RequiredString("id");
    // The id must be read first because it stands in for a missing prefab name. The key is matched
    // as spelled here, so content files have to use the same spelling.
    item.prefabName = f.String("prebabName", item.id);
    item.thumbnail = f.String("thumbnail");
    item.price = f.Int("price", 0, 0);
    item.openingLevel = f.Int("openingLevel", 0, 0);
    item.prefabPath = f.String("prefabPath");
    item.order = f.Int("order", 0);
}

bool ReadSkin(const Json& entry, const std::string& where, Problems& problems, CharacterData::Skin& skin) {
    Fields f(entry, where, problems);
    skin.name = f.RequiredString("name");
    // The skin's own initial colours serve as the defaults, so a skin needs no more than a name.
    skin.body = f.Color("body", skin.body);
    skin.head = f.Color("head", skin.head);
    skin.accent = f.Color("accent", skin.accent);
    return f.ok();
}

bool ReadCharacter(const Json& entry, const std::string& where, Problems& problems, CharacterData& character) {
    Fields f(entry, where, problems);
    ShopItemData& shop = character.shopItem;
    shop.id = f.RequiredString("id");
    shop.icon = f.String("icon");
    shop.price = f.Int("price", 0, 0);
    shop.openingLevel = f.Int("openingLevel", 0, 0);
    shop.experience = f.Int("experience", 0, 0);
    shop.scaleForShop = f.Float("scaleForShop", 1.0f, 0.0f);
    bool skinsOk = true;
    if (const Json* skins = f.RequiredArray("skins")) {
        // The comma joins both actions under the if: an empty list is reported and also refuses
        // the character.
        if (skins->empty()) problems.Add(where, "\"skins\" must list at least one skin"), skinsOk = false;
        for (size_t i = 0; i < skins->size(); ++i) {
            CharacterData::Skin skin;
            // One bad skin refuses the whole character, but the loop carries on so that problems
            // in the later skins are reported in the same run.
            if (ReadSkin((*skins)[i], where + ".skins[" + std::to_string(i) + "]", problems, skin))
                character.skins.push_back(std::move(skin));
            else
                skinsOk = false;
        }
    }
    return f.ok() && skinsOk;
}

bool ReadSandboxItem(const Json& entry, const std::string& where, Problems& problems, InvItemPrefabData& item) {
    Fields f(entry, where, problems);
    ReadBaseItem(f, item);
    item.scaleForShop = f.Float("scaleForShop", 1.0f, 0.0f);
    item.linearSize = f.Float("linearSize", 0.0f, 0.0f);
    item.raycastGroundForSpawnPoint = f.Bool("raycastGroundForSpawnPoint", false);
    item.spawnLimitCount = f.Int("spawnLimitCount", 0, 0);
    return f.ok();
}

bool ReadGun(const Json& entry, const std::string& where, Problems& problems, PlayerGunPrefabData& gun) {
    Fields f(entry, where, problems);
    ReadBaseItem(f, gun);
    return f.ok();
}

// `seen` holds the item ids of every category: they share one space, the bought flags'.
bool ReadCategory(const Json& entry, const std::string& where, Problems& problems, std::set<std::string>& seen,
                  InventoryCategoryData& category) {
    Fields f(entry, where, problems);
    category.order = f.Int("order", 0);
    category.name = f.RequiredString("name");
    category.icon = f.String("icon");
    const std::string typeName = f.RequiredString("categoryType");
    std::optional<InventoryCategoryType> type = ParseInventoryCategoryType(typeName);
    // An empty name is not reported as unknown here, since RequiredString has already dealt with
    // it.
    if (!typeName.empty() && !type) problems.Add(where, "unknown \"categoryType\" \"" + typeName + "\"");
    const Json* items = f.RequiredArray("items");
    // A category with a bad header is refused before its items are read, so their ids stay out of
    // seen.
    if (!f.ok() || !type || !items) return false;
    category.categoryType = *type;
    for (size_t i = 0; i < items->size(); ++i) {
        const std::string itemWhere = where + ".items[" + std::to_string(i) + "]";
        InvItemPrefabData item;
        // Unlike a bad skin, a bad or duplicate item is just skipped and the category stays, even
        // if no item is left. The order of the two tests matters: an item that fails to read never
        // reaches Unique.
        if (!ReadSandboxItem((*items)[i], itemWhere, problems, item) || !Unique(seen, item.id, itemWhere, problems))
            continue;
        // Items carry a copy of their category's type, so it can be read from the item alone.
        item.categoryType = category.categoryType;
        category.items.push_back(std::move(item));
    }
    return true;
}

// A file holding one list under `key`: the entries that `read` accepts, in file order.
template <class T, class Read>
bool LoadList(const std::string& path, const char* key, std::vector<T>& out, std::string& error, Read read) {
    // If the document or its list cannot be read, out keeps its old content. Otherwise out is
    // replaced as a whole by the accepted entries, even when problems were found: with three
    // entries and a bad second one, it ends up with the first and third.
    Problems problems(path);
    std::optional<Json> doc = engine::ReadJsonObject(path, problems);
    if (!doc) return problems.Report(error);
    Fields top(*doc, "", problems);
    const Json* list = top.RequiredArray(key);
    if (!list) return problems.Report(error);
    std::vector<T> entries;
    for (size_t i = 0; i < list->size(); ++i) {
        T entry;
        if (read((*list)[i], Where(key, i), problems, entry)) entries.push_back(std::move(entry));
    }
    out = std::move(entries);
    return problems.Report(error);
}

}  // namespace

bool LoadCharacters(const std::string& path, std::vector<CharacterData>& out, std::string& error) {
    // The set lives for one call, so ids are compared within this file and not with those of guns
    // or sandbox items.
    std::set<std::string> seen;
    return LoadList(path, "characters", out, error,
                    [&](const Json& entry, const std::string& where, Problems& problems, CharacterData& character) {
                        // Reading comes before the id check, so the first valid character with an
                        // id wins and later ones are dropped.
                        return ReadCharacter(entry, where, problems, character) &&
                               Unique(seen, character.shopItem.id, where, problems);
                    });
}

bool LoadPreviewGuns(const std::string& path, std::vector<PlayerGunPrefabData>& out, std::string& error) {
    std::set<std::string> seen;
    return LoadList(path, "previewGuns", out, error,
                    [&](const Json& entry, const std::string& where, Problems& problems, PlayerGunPrefabData& gun) {
                        return ReadGun(entry, where, problems, gun) && Unique(seen, gun.id, where, problems);
                    });
}

bool LoadInventoryCategories(const std::string& path, std::vector<InventoryCategoryData>& out, std::string& error) {
    // One set is passed to every ReadCategory call, so an item id used in the first category is a
    // duplicate in the second as well.
    std::set<std::string> seen;
    return LoadList(path, "categories", out, error,
                    [&](const Json& entry, const std::string& where, Problems& problems, InventoryCategoryData& category) {
                        return ReadCategory(entry, where, problems, seen, category);
                    });
}

bool LoadCatalogueSettings(const std::string& path, CatalogueSettings& out, std::string& error) {
    Problems problems(path);
    std::optional<Json> doc = engine::ReadJsonObject(path, problems);
    if (!doc) return problems.Report(error);
    // Field by field: one bad value keeps its default, the others still apply.
    Fields f(*doc, "", problems);
    // Work starts from a copy of the caller's settings, which makes the current values the
    // defaults: a key absent from the file leaves its setting as it was.
    CatalogueSettings settings = out;
    settings.gameUrlAndroid = f.String("gameUrlAndroid", settings.gameUrlAndroid);
    settings.gameUrlIOS = f.String("gameUrlIOS", settings.gameUrlIOS);
    settings.privacyPolicyUrl = f.String("privacyPolicyUrl", settings.privacyPolicyUrl);
    const std::string storeName = f.String("storeType");
    // A missing or empty store name keeps the current store without a problem; an unknown one
    // keeps it too, but is reported.
    if (!storeName.empty()) {
        if (std::optional<StoreType> store = ParseStoreType(storeName))
            settings.storeType = *store;
        else
            problems.Add("", "unknown \"storeType\" \"" + storeName + "\"");
    }
    settings.teamA_Color = f.Color("teamA_Color", settings.teamA_Color);
    settings.teamB_Color = f.Color("teamB_Color", settings.teamB_Color);
    // The result is handed over even when some fields had problems, so a caller can find out
    // changed although error was filled.
    out = settings;
    return problems.Report(error);
}

}  // namespace game
