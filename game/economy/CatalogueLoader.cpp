#include "game/economy/CatalogueLoader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/util/ContentPath.h"

namespace game {

using nlohmann::json;

namespace {

// What is wrong with one file, one line per problem.
class Problems {
public:
    explicit Problems(std::string path) : path_(std::move(path)) {}
    void Add(const std::string& where, const std::string& what) {
        std::string line = path_ + ": ";
        if (!where.empty()) line.append(where).append(": ");
        lines_.push_back(line.append(what));
    }
    // True when there was nothing to report.
    bool Report(std::string& error) const {
        error.clear();
        for (const std::string& line : lines_) {
            if (!error.empty()) error.push_back('\n');
            error.append(line);
        }
        return lines_.empty();
    }

private:
    std::string path_;
    std::vector<std::string> lines_;
};

// Reads the fields of one JSON object. An absent field takes its default; a field of the
// wrong kind or out of range is reported and marks the entry as bad.
class Fields {
public:
    Fields(const json& object, std::string where, Problems& problems)
        : object_(object), where_(std::move(where)), problems_(problems) {
        if (!object_.is_object()) Fail("", "must be an object");
    }
    bool ok() const { return ok_; }
    const std::string& where() const { return where_; }

    std::string String(const char* key, const std::string& fallback = "") {
        const json* v = Find(key);
        if (!v) return fallback;
        if (!v->is_string()) return Fail(key, "must be a string"), fallback;
        return v->get<std::string>();
    }
    std::string RequiredString(const char* key) {
        const json* v = Find(key);
        if (!v || !v->is_string() || v->get_ref<const std::string&>().empty())
            return Fail(key, "must be a non-empty string"), std::string();
        return v->get<std::string>();
    }
    int Int(const char* key, int fallback, int min = std::numeric_limits<int>::min()) {
        const json* v = Find(key);
        if (!v) return fallback;
        std::optional<int64_t> n;
        if (v->is_number_unsigned()) {
            if (v->get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())) n = int64_t(v->get<uint64_t>());
        } else if (v->is_number_integer()) {
            n = v->get<int64_t>();
        }
        if (!n || *n < min || *n > std::numeric_limits<int>::max()) {
            Fail(key, min == 0 ? "must be a whole number >= 0" : "must be a whole number");
            return fallback;
        }
        return int(*n);
    }
    float Float(const char* key, float fallback, float min) {
        const json* v = Find(key);
        if (!v) return fallback;
        const double d = v->is_number() ? v->get<double>() : std::nan("");
        if (!std::isfinite(d) || d < min || d > std::numeric_limits<float>::max())
            return Fail(key, "must be a number >= " + FormatNumber(min)), fallback;
        return float(d);
    }
    bool Bool(const char* key, bool fallback) {
        const json* v = Find(key);
        if (!v) return fallback;
        if (!v->is_boolean()) return Fail(key, "must be true or false"), fallback;
        return v->get<bool>();
    }
    // [r, g, b] or [r, g, b, a], each 0..1.
    glm::vec4 Color(const char* key, glm::vec4 fallback) {
        const json* v = Find(key);
        if (!v) return fallback;
        glm::vec4 c{0, 0, 0, 1};
        bool good = v->is_array() && (v->size() == 3 || v->size() == 4);
        for (size_t i = 0; good && i < v->size(); ++i) {
            const json& e = (*v)[i];
            good = e.is_number() && e.get<double>() >= 0.0 && e.get<double>() <= 1.0;
            if (good) c[int(i)] = e.get<float>();
        }
        if (!good) return Fail(key, "must be [r, g, b] or [r, g, b, a] with each part 0..1"), fallback;
        return c;
    }
    // The array under the key; null (reported) when it is missing or not an array.
    const json* RequiredArray(const char* key) {
        const json* v = Find(key);
        if (!v || !v->is_array()) return Fail(key, "must be an array"), nullptr;
        return v;
    }

private:
    const json* Find(const char* key) const {
        if (!object_.is_object()) return nullptr;
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    void Fail(const char* key, const std::string& what) {
        ok_ = false;
        std::string line;
        if (*key) line.append("\"").append(key).append("\" ");
        problems_.Add(where_, line.append(what));
    }
    static std::string FormatNumber(float f) {
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    const json& object_;
    std::string where_;
    Problems& problems_;
    bool ok_ = true;
};

// The whole file as JSON; nothing (reported) when it cannot be read or parsed.
std::optional<json> ReadDocument(const std::string& path, Problems& problems) {
    std::string text, readError;
    if (!engine::ReadTextFile(path, text, readError)) {
        problems.Add("", readError);
        return std::nullopt;
    }
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problems.Add("", "not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object()) {
        problems.Add("", "must hold a JSON object");
        return std::nullopt;
    }
    return doc;
}

std::string Where(const char* list, size_t index) { return std::string(list) + "[" + std::to_string(index) + "]"; }

// Ids are the keys of the bought flags: a second entry with the same id is dropped.
bool Unique(std::set<std::string>& seen, const std::string& id, const std::string& where, Problems& problems) {
    if (id.empty() || seen.insert(id).second) return true;
    problems.Add(where, "duplicate id \"" + id + "\", entry skipped");
    return false;
}

void ReadBaseItem(Fields& f, BasePreviewPrefabItem& item) {
    item.id = f.RequiredString("id");
    item.prefabName = f.String("prebabName", item.id);
    item.thumbnail = f.String("thumbnail");
    item.price = f.Int("price", 0, 0);
    item.openingLevel = f.Int("openingLevel", 0, 0);
    item.prefabPath = f.String("prefabPath");
    item.order = f.Int("order", 0);
}

bool ReadSkin(const json& entry, const std::string& where, Problems& problems, CharacterData::Skin& skin) {
    Fields f(entry, where, problems);
    skin.name = f.RequiredString("name");
    skin.body = f.Color("body", skin.body);
    skin.head = f.Color("head", skin.head);
    skin.accent = f.Color("accent", skin.accent);
    return f.ok();
}

bool ReadCharacter(const json& entry, const std::string& where, Problems& problems, CharacterData& character) {
    Fields f(entry, where, problems);
    ShopItemData& shop = character.shopItem;
    shop.id = f.RequiredString("id");
    shop.icon = f.String("icon");
    shop.price = f.Int("price", 0, 0);
    shop.openingLevel = f.Int("openingLevel", 0, 0);
    shop.experience = f.Int("experience", 0, 0);
    shop.scaleForShop = f.Float("scaleForShop", 1.0f, 0.0f);
    bool skinsOk = true;
    if (const json* skins = f.RequiredArray("skins")) {
        if (skins->empty()) problems.Add(where, "\"skins\" must list at least one skin"), skinsOk = false;
        for (size_t i = 0; i < skins->size(); ++i) {
            CharacterData::Skin skin;
            if (ReadSkin((*skins)[i], where + ".skins[" + std::to_string(i) + "]", problems, skin))
                character.skins.push_back(std::move(skin));
            else
                skinsOk = false;
        }
    }
    return f.ok() && skinsOk;
}

bool ReadSandboxItem(const json& entry, const std::string& where, Problems& problems, InvItemPrefabData& item) {
    Fields f(entry, where, problems);
    ReadBaseItem(f, item);
    item.scaleForShop = f.Float("scaleForShop", 1.0f, 0.0f);
    item.linearSize = f.Float("linearSize", 0.0f, 0.0f);
    item.raycastGroundForSpawnPoint = f.Bool("raycastGroundForSpawnPoint", false);
    item.spawnLimitCount = f.Int("spawnLimitCount", 0, 0);
    return f.ok();
}

bool ReadGun(const json& entry, const std::string& where, Problems& problems, PlayerGunPrefabData& gun) {
    Fields f(entry, where, problems);
    ReadBaseItem(f, gun);
    return f.ok();
}

// `seen` holds the item ids of every category: they share one space, the bought flags'.
bool ReadCategory(const json& entry, const std::string& where, Problems& problems, std::set<std::string>& seen,
                  InventoryCategoryData& category) {
    Fields f(entry, where, problems);
    category.order = f.Int("order", 0);
    category.name = f.RequiredString("name");
    category.icon = f.String("icon");
    const std::string typeName = f.RequiredString("categoryType");
    std::optional<InventoryCategoryType> type = ParseInventoryCategoryType(typeName);
    if (!typeName.empty() && !type) problems.Add(where, "unknown \"categoryType\" \"" + typeName + "\"");
    const json* items = f.RequiredArray("items");
    if (!f.ok() || !type || !items) return false;
    category.categoryType = *type;
    for (size_t i = 0; i < items->size(); ++i) {
        const std::string itemWhere = where + ".items[" + std::to_string(i) + "]";
        InvItemPrefabData item;
        if (!ReadSandboxItem((*items)[i], itemWhere, problems, item) || !Unique(seen, item.id, itemWhere, problems))
            continue;
        item.categoryType = category.categoryType;
        category.items.push_back(std::move(item));
    }
    return true;
}

// A file holding one list under `key`: the entries that `read` accepts, in file order.
template <class T, class Read>
bool LoadList(const std::string& path, const char* key, std::vector<T>& out, std::string& error, Read read) {
    Problems problems(path);
    std::optional<json> doc = ReadDocument(path, problems);
    if (!doc) return problems.Report(error);
    Fields top(*doc, "", problems);
    const json* list = top.RequiredArray(key);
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
    std::set<std::string> seen;
    return LoadList(path, "characters", out, error,
                    [&](const json& entry, const std::string& where, Problems& problems, CharacterData& character) {
                        return ReadCharacter(entry, where, problems, character) &&
                               Unique(seen, character.shopItem.id, where, problems);
                    });
}

bool LoadPreviewGuns(const std::string& path, std::vector<PlayerGunPrefabData>& out, std::string& error) {
    std::set<std::string> seen;
    return LoadList(path, "previewGuns", out, error,
                    [&](const json& entry, const std::string& where, Problems& problems, PlayerGunPrefabData& gun) {
                        return ReadGun(entry, where, problems, gun) && Unique(seen, gun.id, where, problems);
                    });
}

bool LoadInventoryCategories(const std::string& path, std::vector<InventoryCategoryData>& out, std::string& error) {
    std::set<std::string> seen;
    return LoadList(path, "categories", out, error,
                    [&](const json& entry, const std::string& where, Problems& problems, InventoryCategoryData& category) {
                        return ReadCategory(entry, where, problems, seen, category);
                    });
}

bool LoadCatalogueSettings(const std::string& path, CatalogueSettings& out, std::string& error) {
    Problems problems(path);
    std::optional<json> doc = ReadDocument(path, problems);
    if (!doc) return problems.Report(error);
    // Field by field: one bad value keeps its default, the others still apply.
    Fields f(*doc, "", problems);
    CatalogueSettings settings = out;
    settings.gameUrlAndroid = f.String("gameUrlAndroid", settings.gameUrlAndroid);
    settings.gameUrlIOS = f.String("gameUrlIOS", settings.gameUrlIOS);
    settings.privacyPolicyUrl = f.String("privacyPolicyUrl", settings.privacyPolicyUrl);
    const std::string storeName = f.String("storeType");
    if (!storeName.empty()) {
        if (std::optional<StoreType> store = ParseStoreType(storeName))
            settings.storeType = *store;
        else
            problems.Add("", "unknown \"storeType\" \"" + storeName + "\"");
    }
    settings.teamA_Color = f.Color("teamA_Color", settings.teamA_Color);
    settings.teamB_Color = f.Color("teamB_Color", settings.teamB_Color);
    out = settings;
    return problems.Report(error);
}

}  // namespace game
