/*
 * Turns map files and the map list from JSON into plain MapLayout and Map values, with the reasons
 * for a failure as text. A layout is parsed strictly: the readers share one JsonProblems, return
 * false as soon as a part is wrong, and ParseMapLayout turns what was collected into its error.
 * The map list is parsed leniently: every entry gets its own JsonProblems, so a bad one costs one
 * line and the rest go on. The Load functions fetch the text and hand it to the same parsers.
 */
#include "game/match/MapLayout.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <set>

#include "engine/util/ContentPath.h"
#include "engine/util/JsonFields.h"

namespace game {

namespace {

using engine::Json;  // ordered: point containers keep the order in which the file lists them
using engine::JsonFields;
using engine::JsonProblems;

// Far beyond any real map; a file past these is broken, not big.
constexpr size_t kMaxBlocks = 20000;
// Counts for each container separately, as kMaxBlocks does for "blocks" and "brLobbyBorder". The
// messages in ReadBlocks and ReadContainers spell both numbers out, so they have to change
// together.
constexpr size_t kMaxPointsPerContainer = 2000;

// Builds the path that names a list element in a message: "blocks" and 3 give blocks[3], counted
// from 0.
std::string Index(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

// "optimize": the scene optimisers the block carries.
bool ReadOptimizers(JsonFields& block, const std::string& where, MapBlockOptimizers& out, JsonProblems& problems) {
    const Json* optimize = block.OptionalObject("optimize");
    // Asked before the null test: a block with a problem must fail, while one that has no
    // "optimize" succeeds with every optimiser left off.
    if (!block.ok()) return false;
    if (!optimize) return true;
    JsonFields f(*optimize, where + ".optimize", problems);
    // The lookups below ask only for known names, so a misspelt key would go unnoticed; this loop
    // makes it fail the file instead.
    for (const auto& [key, value] : optimize->items())
        if (key != "ContentOptimizer" && key != "DisableOnWeak" && key != "HideOnLowDevice")
            return f.Fail("", "unknown optimiser \"" + key + "\""), false;
    if (const Json* content = f.OptionalObject("ContentOptimizer")) {
        JsonFields c(*content, where + ".optimize.ContentOptimizer", problems);
        // The presence of the object is what switches the optimiser on: an empty {} counts, with
        // both destroy flags false.
        out.contentOptimizer = true;
        out.destroyIfWeakDevice = c.Bool("DestroyIfWeakDevice", false);
        out.destroyIfStrongDevice = c.Bool("DestroyIfStrongDevice", false);
        if (!c.ok()) return false;
    }
    out.disableOnWeak = f.Bool("DisableOnWeak", false);
    const std::string border = f.String("HideOnLowDevice", "");
    if (!f.ok()) return false;
    if (!border.empty()) {
        const std::pair<const char*, DevicePower> powers[] = {
            {"Weak", DevicePower::Weak}, {"Standard", DevicePower::Standard}, {"Strong", DevicePower::Strong}};
        // border is a std::string, so == compares characters and not pointers. Case counts:
        // "Strong" is found, "strong" fails the file.
        const auto it = std::find_if(std::begin(powers), std::end(powers), [&](const auto& p) { return border == p.first; });
        if (it == std::end(powers)) return f.Fail("HideOnLowDevice", "must be Weak, Standard or Strong"), false;
        out.hideOnLowDevice = true;
        out.lowDeviceTopBorder = it->second;
    }
    return true;
}

// Reads the block in stages and stops at the first that fails. The values already in out serve as
// fallbacks, so out must come in with the MapBlock defaults: a block without "rot", "color" and
// "solid" is unrotated, grey and solid.
bool ReadBlock(const Json& v, const std::string& where, MapBlock& out, JsonProblems& problems) {
    JsonFields f(v, where, problems);
    if (!f.ok() || !f.Require("shape")) return false;
    const std::string shape = f.String("shape");
    if (!f.ok()) return false;
    if (shape == "box")
        out.shape = MapBlockShape::Box;
    else if (shape == "cylinder")
        out.shape = MapBlockShape::Cylinder;
    else if (shape == "ramp")
        out.shape = MapBlockShape::Ramp;
    else
        return f.Fail("", "unknown \"shape\" \"" + shape + "\""), false;
    // A block without a name is called after its shape, for example "box"; MapScenes uses this as
    // the name of the scene object.
    out.name = f.String("name", shape);
    if (!f.Require("pos") || !f.Require("size")) return false;
    out.position = f.Vec3("pos", out.position);
    out.size = f.Vec3("size", out.size);
    if (!f.ok()) return false;
    // MapScenes uses the size as the object's scale, where 0 would flatten the block and a
    // negative side would mirror it. A size of [10, 0, 10] is refused for its y.
    if (out.size.x <= 0 || out.size.y <= 0 || out.size.z <= 0)
        return f.Fail("size", "must be above 0 on every side"), false;
    out.rotation = f.Vec3("rot", out.rotation);
    out.color = f.HexColor("color", out.color);
    out.solid = f.Bool("solid", out.solid);
    return f.ok() && ReadOptimizers(f, where, out.optimize, problems);
}

// A missing key is a success and leaves out as it is, which is empty after the reset in
// ParseMapLayout.
bool ReadBlocks(JsonFields& top, const char* key, std::vector<MapBlock>& out, JsonProblems& problems) {
    const Json* list = top.Find(key);
    if (!list) return true;
    if (!list->is_array()) return top.Fail(key, "must be a list of blocks"), false;
    if (list->size() > kMaxBlocks) return top.Fail(key, "holds more than 20000 blocks"), false;
    // Sizing the vector first gives each element its MapBlock defaults, which ReadBlock needs as
    // fallbacks.
    out.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i)
        if (!ReadBlock((*list)[i], Index(key, i), out[i], problems)) return false;
    return true;
}

// Serves both the container points and "HiddenPoint". The position is required; a yaw left out
// keeps the value in out, 0 for a fresh point.
bool ReadPoint(const Json& v, const std::string& where, MapPoint& out, JsonProblems& problems) {
    JsonFields f(v, where, problems);
    if (!f.ok() || !f.Require("pos")) return false;
    out.position = f.Vec3("pos", out.position);
    out.yaw = f.Number("yaw", out.yaw);
    return f.ok();
}

// Accepts any container name, not just those in MapContainers, so a mode can bring its own without
// a change here.
bool ReadContainers(JsonFields& top, std::vector<MapPointContainer>& out, JsonProblems& problems) {
    const Json* points = top.OptionalObject("points");
    if (!top.ok()) return false;
    if (!points) return true;
    JsonFields lists(*points, "points", problems);
    for (const auto& [name, list] : points->items()) {
        if (!list.is_array()) return lists.Fail(name.c_str(), "must be a list of points"), false;
        if (list.size() > kMaxPointsPerContainer) return lists.Fail(name.c_str(), "holds more than 2000 points"), false;
        // The reference holds only until the next emplace_back, which may move the vector's
        // elements; it is not used beyond this pass of the loop.
        MapPointContainer& c = out.emplace_back();
        c.name = name;
        c.points.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            if (!ReadPoint(list[i], Index("points." + name, i), c.points[i], problems)) return false;
    }
    return true;
}

bool ReadSettings(JsonFields& top, MapLayout& out, JsonProblems& problems) {
    const Json* settings = top.OptionalObject("settings");
    // A null here is either a missing section, which keeps the MapLayout defaults, or a problem
    // recorded on top; ok() tells the two apart. ReadEnvironment and ReadBounds work the same way.
    if (!settings) return top.ok();
    JsonFields s(*settings, "settings", problems);
    out.maxInvObjectsCount = s.Int("maxInvObjectsCount", out.maxInvObjectsCount, 0);
    out.maxVehiclesCount = s.Int("maxVehiclesCount", out.maxVehiclesCount, 0);
    out.isNavMeshArena = s.Bool("isNavMeshArena", out.isNavMeshArena);
    out.allowedInvCategories = s.Strings("allowedInvCategories", out.allowedInvCategories);
    out.HUD_RaycastDist = s.Number("HUD_RaycastDist", out.HUD_RaycastDist);
    return s.ok();
}

// HexColor works with four components, so the fallback is given an alpha of 1 and the alpha of the
// result is dropped.
glm::vec3 Color3(JsonFields& f, const char* key, glm::vec3 fallback) {
    return glm::vec3(f.HexColor(key, glm::vec4(fallback, 1)));
}

bool ReadEnvironment(JsonFields& top, MapEnvironment& out, JsonProblems& problems) {
    const Json* environment = top.OptionalObject("environment");
    if (!environment) return top.ok();
    JsonFields e(*environment, "environment", problems);
    out.fogColor = Color3(e, "fogColor", out.fogColor);
    out.fogDensity = e.Number("fogDensity", out.fogDensity);
    out.skyColor = Color3(e, "skyColor", out.skyColor);
    out.ambientColor = Color3(e, "ambientColor", out.ambientColor);
    return e.ok();
}

bool ReadBounds(JsonFields& top, MapBounds& out, JsonProblems& problems) {
    const Json* bounds = top.OptionalObject("bounds");
    if (!bounds) return top.ok();
    JsonFields b(*bounds, "bounds", problems);
    // Once the section is there, both corners are required, so a corner from the file is never
    // paired with a default one.
    if (!b.Require("min") || !b.Require("max")) return false;
    out.min = b.Vec3("min", out.min);
    out.max = b.Vec3("max", out.max);
    if (!b.ok()) return false;
    // Equal values fail too, because the box would have no extent on that axis: min [0, 0, 0] with
    // max [50, 0, 50] is refused for y.
    if (out.min.x >= out.max.x || out.min.y >= out.max.y || out.min.z >= out.max.z)
        return b.Fail("", "min must lie below max on every axis"), false;
    return true;
}

// source heads the messages: the third entry is reported as "map list[2]" when parsed from text,
// and with the file's path in front of [2] when loaded. A false result can still come with usable
// maps in out.
bool ParseMapListFrom(std::string_view text, const std::string& source, std::vector<Map>& out,
                      std::string& error) {
    out.clear();
    error.clear();
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value,
    // tested on the next line.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return error = source + ": not valid JSON", false;
    if (!doc.is_array()) return error = source + ": expected a list of maps", false;
    std::set<MapID> seen;
    // Puts the line break before every line but the first, so the text has no trailing one. Any
    // skipped entry also makes the final error.empty() false.
    auto skip = [&](const std::string& line) {
        if (!error.empty()) error += '\n';
        error += line + "; skipped";
    };
    for (size_t i = 0; i < doc.size(); ++i) {
        const std::string where = Index(source, i);
        // Made anew for each entry, so that the problems of one do not condemn the entries after
        // it.
        JsonProblems problems;
        JsonFields f(doc[i], where, problems);
        Map map;
        if (f.ok() && f.Require("mapID") && f.Require("name") && f.Require("icon") && f.Require("order") &&
            f.Require("compModes")) {
            map.name = f.String("name");
            map.icon = f.String("icon");
            map.order = f.Int("order", 0);
        }
        const std::string id = f.ok() ? f.String("mapID") : "";
        const std::vector<std::string> modes = f.ok() ? f.Strings("compModes") : std::vector<std::string>{};
        // Decides for all the reads above at once. Only the first problem is quoted, which keeps
        // it to one line per entry.
        if (!problems.empty()) {
            skip(problems.lines().front());
            continue;
        }
        std::optional<MapID> parsed = ParseMapID(id);
        if (!parsed) {
            skip(where + ": unknown map '" + id + "'");
            continue;
        }
        map.mapID = *parsed;
        std::string reason;
        // A continue inside this loop would only move on to the next game type, so the failure is
        // carried out in reason and the entry is dropped below.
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
        // The map is marked as seen only after all other checks have passed. A broken entry
        // therefore does not block a good one for the same map further down; of two good ones the
        // first is kept.
        if (!seen.insert(map.mapID).second) {
            skip(where + ": " + id + " is listed twice");
            continue;
        }
        out.push_back(std::move(map));
    }
    return error.empty();
}

}  // namespace

// Returns the first container of that name, or nullptr. The pointer leads into this layout's
// vector and dies with it or when the vector changes.
const MapPointContainer* MapLayout::Container(std::string_view name) const {
    for (const MapPointContainer& c : containers)
        if (c.name == name) return &c;
    return nullptr;
}

bool ParseMapLayout(std::string_view text, MapLayout& out, std::string& error) {
    JsonProblems problems("file");
    const std::optional<Json> doc = engine::ParseJsonObject(std::string(text), problems);
    if (!doc) return problems.Report(error);
    // The readers take the current values of out as fallbacks, and ReadContainers appends, so
    // anything left from an earlier layout would show up in this one.
    out = MapLayout{};
    problems = JsonProblems();
    JsonFields top(*doc, "", problems);
    if (!top.Require("map")) return problems.Report(error);
    out.map = top.String("map");
    if (!top.ok() || !top.Require("ground")) return problems.Report(error);
    if (!ReadBlock((*doc)["ground"], "ground", out.ground, problems) ||
        !ReadBlocks(top, "blocks", out.blocks, problems) ||
        !ReadBlocks(top, "brLobbyBorder", out.brLobbyBorder, problems) ||
        !ReadContainers(top, out.containers, problems))
        return problems.Report(error);
    // The point is optional; without it hiddenPoint stays at the origin.
    if (const Json* hidden = top.Find("HiddenPoint"); hidden && !ReadPoint(*hidden, "HiddenPoint", out.hiddenPoint, problems))
        return problems.Report(error);
    // The && chain is there to stop at the first section that fails. Its value is not used: the
    // result comes from the problems recorded, through Report below.
    ReadSettings(top, out, problems) && ReadEnvironment(top, out.environment, problems) &&
        ReadBounds(top, out.bounds, problems);
    return problems.Report(error);
}

// The path is put in front of parse errors only; an error from ReadTextFile is passed on as it
// came.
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
    // Cleared before the file is read, so that a failed read leaves an empty list and not the
    // previous one.
    out.clear();
    std::string text;
    if (!engine::ReadTextFile(path, text, error)) return false;
    return ParseMapListFrom(text, path, out, error);
}

}  // namespace game
