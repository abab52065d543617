#include "game/match/MapLayout.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/util/ContentPath.h"

namespace game {

namespace {

// Ordered, so that point containers keep the order in which the file lists them.
using Json = nlohmann::ordered_json;

// Far beyond any real map; a file past these is broken, not big.
constexpr size_t kMaxBlocks = 20000;
constexpr size_t kMaxPointsPerContainer = 2000;

bool Fail(std::string& error, const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
}

std::string Field(const std::string& where, const char* key) {
    return where.empty() ? std::string(key) : where + "." + key;
}

bool IsFiniteNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool Convert(const Json& v, float& out) {
    if (!IsFiniteNumber(v)) return false;
    out = v.get<float>();
    return true;
}
bool Convert(const Json& v, int& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(INT_MAX)
                               : v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX)
        return false;
    out = v.get<int>();
    return true;
}
bool Convert(const Json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}
bool Convert(const Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}
bool Convert(const Json& v, std::vector<std::string>& out) {
    if (!v.is_array()) return false;
    out.clear();
    for (const Json& item : v) {
        if (!item.is_string()) return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}
bool Convert(const Json& v, glm::vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!Convert(v[i], out[i])) return false;
    return true;
}
bool HexByte(const std::string& s, size_t at, float& out) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(s.data() + at, s.data() + at + 2, value, 16);
    if (ec != std::errc() || end != s.data() + at + 2) return false;
    out = float(value) / 255.0f;
    return true;
}
// "#rrggbb" or "#rrggbbaa".
bool Convert(const Json& v, glm::vec4& out) {
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    glm::vec4 c{0, 0, 0, 1};
    for (size_t i = 0; 1 + 2 * i < s.size(); ++i)
        if (!HexByte(s, 1 + 2 * i, c[int(i)])) return false;
    out = c;
    return true;
}

const char* Expected(const float&) { return "a number"; }
const char* Expected(const int&) { return "an integer"; }
const char* Expected(const bool&) { return "true or false"; }
const char* Expected(const std::string&) { return "a string"; }
const char* Expected(const std::vector<std::string>&) { return "a list of strings"; }
const char* Expected(const glm::vec3&) { return "3 numbers"; }
const char* Expected(const glm::vec4&) { return "a colour \"#rrggbb\""; }

// Reads obj[key] into out when present; absent leaves the default. A value of the wrong
// type fails, naming the field.
template <class T>
bool Optional(const Json& obj, const char* key, T& out, const std::string& where,
              std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!Convert(*it, out))
        return Fail(error, Field(where, key), std::string("expected ") + Expected(out));
    return true;
}

template <class T>
bool Required(const Json& obj, const char* key, T& out, const std::string& where,
              std::string& error) {
    if (!obj.contains(key)) return Fail(error, Field(where, key), "missing");
    return Optional(obj, key, out, where, error);
}

bool OptionalColor3(const Json& obj, const char* key, glm::vec3& out, const std::string& where,
                    std::string& error) {
    glm::vec4 c{out, 1};
    if (!Optional(obj, key, c, where, error)) return false;
    out = glm::vec3(c);
    return true;
}

bool ReadBlock(const Json& v, const std::string& where, MapBlock& out, std::string& error) {
    if (!v.is_object()) return Fail(error, where, "expected an object");
    std::string shape;
    if (!Required(v, "shape", shape, where, error)) return false;
    if (shape == "box")
        out.shape = MapBlockShape::Box;
    else if (shape == "cylinder")
        out.shape = MapBlockShape::Cylinder;
    else if (shape == "ramp")
        out.shape = MapBlockShape::Ramp;
    else
        return Fail(error, where + ".shape", "unknown shape '" + shape + "'");
    out.name = shape;
    if (!Optional(v, "name", out.name, where, error)) return false;
    if (!Required(v, "pos", out.position, where, error)) return false;
    if (!Required(v, "size", out.size, where, error)) return false;
    if (out.size.x <= 0 || out.size.y <= 0 || out.size.z <= 0)
        return Fail(error, where + ".size", "every side must be above 0");
    return Optional(v, "rot", out.rotation, where, error) &&
           Optional(v, "color", out.color, where, error) &&
           Optional(v, "solid", out.solid, where, error);
}

bool ReadBlocks(const Json& doc, const char* key, std::vector<MapBlock>& out, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) return Fail(error, key, "expected a list of blocks");
    if (it->size() > kMaxBlocks) return Fail(error, key, "more than 20000 blocks");
    out.resize(it->size());
    for (size_t i = 0; i < it->size(); ++i)
        if (!ReadBlock((*it)[i], std::string(key) + "[" + std::to_string(i) + "]", out[i], error))
            return false;
    return true;
}

bool ReadPoint(const Json& v, const std::string& where, MapPoint& out, std::string& error) {
    if (!v.is_object()) return Fail(error, where, "expected an object");
    return Required(v, "pos", out.position, where, error) &&
           Optional(v, "yaw", out.yaw, where, error);
}

bool ReadContainers(const Json& doc, std::vector<MapPointContainer>& out, std::string& error) {
    auto it = doc.find("points");
    if (it == doc.end()) return true;
    if (!it->is_object()) return Fail(error, "points", "expected an object of point lists");
    for (const auto& [name, list] : it->items()) {
        const std::string where = "points." + name;
        if (!list.is_array()) return Fail(error, where, "expected a list of points");
        if (list.size() > kMaxPointsPerContainer)
            return Fail(error, where, "more than 2000 points");
        MapPointContainer& c = out.emplace_back();
        c.name = name;
        c.points.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            if (!ReadPoint(list[i], where + "[" + std::to_string(i) + "]", c.points[i], error))
                return false;
    }
    return true;
}

bool ReadSettings(const Json& doc, MapLayout& out, std::string& error) {
    auto it = doc.find("settings");
    if (it == doc.end()) return true;
    if (!it->is_object()) return Fail(error, "settings", "expected an object");
    const Json& s = *it;
    if (!Optional(s, "maxInvObjectsCount", out.maxInvObjectsCount, "settings", error) ||
        !Optional(s, "maxVehiclesCount", out.maxVehiclesCount, "settings", error) ||
        !Optional(s, "isNavMeshArena", out.isNavMeshArena, "settings", error) ||
        !Optional(s, "allowedInvCategories", out.allowedInvCategories, "settings", error) ||
        !Optional(s, "HUD_RaycastDist", out.HUD_RaycastDist, "settings", error))
        return false;
    if (out.maxInvObjectsCount < 0) return Fail(error, "settings.maxInvObjectsCount", "below 0");
    if (out.maxVehiclesCount < 0) return Fail(error, "settings.maxVehiclesCount", "below 0");
    return true;
}

bool ReadEnvironment(const Json& doc, MapEnvironment& out, std::string& error) {
    auto it = doc.find("environment");
    if (it == doc.end()) return true;
    if (!it->is_object()) return Fail(error, "environment", "expected an object");
    const Json& e = *it;
    return OptionalColor3(e, "fogColor", out.fogColor, "environment", error) &&
           Optional(e, "fogDensity", out.fogDensity, "environment", error) &&
           OptionalColor3(e, "skyColor", out.skyColor, "environment", error) &&
           OptionalColor3(e, "ambientColor", out.ambientColor, "environment", error);
}

bool ReadBounds(const Json& doc, MapBounds& out, std::string& error) {
    auto it = doc.find("bounds");
    if (it == doc.end()) return true;
    if (!it->is_object()) return Fail(error, "bounds", "expected an object");
    if (!Required(*it, "min", out.min, "bounds", error) ||
        !Required(*it, "max", out.max, "bounds", error))
        return false;
    if (out.min.x >= out.max.x || out.min.y >= out.max.y || out.min.z >= out.max.z)
        return Fail(error, "bounds", "min must lie below max on every axis");
    return true;
}

bool ParseMapListFrom(std::string_view text, const std::string& source, std::vector<Map>& out,
                      std::string& error) {
    out.clear();
    error.clear();
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return Fail(error, source, "not valid JSON");
    if (!doc.is_array()) return Fail(error, source, "expected a list of maps");
    std::set<MapID> seen;
    auto skip = [&](const std::string& line) {
        if (!error.empty()) error += '\n';
        error += line + "; skipped";
    };
    for (size_t i = 0; i < doc.size(); ++i) {
        const Json& e = doc[i];
        const std::string where = source + "[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            skip(where + ": expected an object");
            continue;
        }
        std::string reason, id;
        std::vector<std::string> modes;
        Map map;
        if (!Required(e, "mapID", id, where, reason) ||
            !Required(e, "name", map.name, where, reason) ||
            !Required(e, "icon", map.icon, where, reason) ||
            !Required(e, "order", map.order, where, reason) ||
            !Required(e, "compModes", modes, where, reason)) {
            skip(reason);
            continue;
        }
        std::optional<MapID> parsed = ParseMapID(id);
        if (!parsed) {
            skip(where + ": unknown map '" + id + "'");
            continue;
        }
        map.mapID = *parsed;
        for (const std::string& name : modes) {
            std::optional<GameMode> mode = ParseGameMode(name);
            if (!mode) {
                reason = where + " (" + id + "): unknown game type '" + name + "'";
                break;
            }
            map.compModes.push_back(*mode);
        }
        if (!reason.empty()) {
            skip(reason);
            continue;
        }
        if (!seen.insert(map.mapID).second) {
            skip(where + ": " + id + " is listed twice");
            continue;
        }
        out.push_back(std::move(map));
    }
    return error.empty();
}

}  // namespace

const MapPointContainer* MapLayout::Container(std::string_view name) const {
    for (const MapPointContainer& c : containers)
        if (c.name == name) return &c;
    return nullptr;
}

bool ParseMapLayout(std::string_view text, MapLayout& out, std::string& error) {
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return Fail(error, "file", "not valid JSON");
    if (!doc.is_object()) return Fail(error, "file", "expected an object at the top");
    out = MapLayout{};
    if (!Required(doc, "map", out.map, "", error)) return false;
    if (!doc.contains("ground")) return Fail(error, "ground", "missing");
    if (!ReadBlock(doc["ground"], "ground", out.ground, error)) return false;
    if (!ReadBlocks(doc, "blocks", out.blocks, error) ||
        !ReadBlocks(doc, "brLobbyBorder", out.brLobbyBorder, error) ||
        !ReadContainers(doc, out.containers, error))
        return false;
    if (doc.contains("HiddenPoint") &&
        !ReadPoint(doc["HiddenPoint"], "HiddenPoint", out.hiddenPoint, error))
        return false;
    return ReadSettings(doc, out, error) && ReadEnvironment(doc, out.environment, error) &&
           ReadBounds(doc, out.bounds, error);
}

bool LoadMapLayout(const std::string& path, MapLayout& out, std::string& error) {
    std::string text;
    if (!engine::ReadTextFile(path, text, error)) return false;
    if (!ParseMapLayout(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ParseMapList(std::string_view text, std::vector<Map>& out, std::string& error) {
    return ParseMapListFrom(text, "map list", out, error);
}

bool LoadMapList(const std::string& path, std::vector<Map>& out, std::string& error) {
    out.clear();
    std::string text;
    if (!engine::ReadTextFile(path, text, error)) return false;
    return ParseMapListFrom(text, path, out, error);
}

}  // namespace game
