#include "game/vehicles/VehicleCatalogue.h"

#include <nlohmann/json.hpp>

#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"

namespace game {

namespace {

using nlohmann::json;

// Reading one record: the first problem stops it, with the field's name.
struct Reader {
    const json& doc;
    std::string error;

    bool Number(const char* key, float& out, float lo, float hi, bool required = false) {
        auto it = doc.find(key);
        if (it == doc.end()) {
            if (required) error = std::string("\"") + key + "\" is missing";
            return !required;
        }
        if (!it->is_number() || !(it->get<double>() >= lo && it->get<double>() <= hi)) {
            error = std::string("\"") + key + "\" must be a number from " + std::to_string(lo) + " to " +
                    std::to_string(hi);
            return false;
        }
        out = it->get<float>();
        return true;
    }
};

// A text or flag field, or its default when absent or of another kind.
std::string Text(const json& doc, const char* key, const std::string& fallback) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool Flag(const json& doc, const char* key) {
    auto it = doc.find(key);
    return it != doc.end() && it->is_boolean() && it->get<bool>();
}

bool Vec3(const json& v, glm::vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v[size_t(i)].is_number()) return false;
        const double d = v[size_t(i)].get<double>();
        if (!(d >= -1000 && d <= 1000)) return false;
        out[i] = float(d);
    }
    return true;
}

bool Vec3At(const json& doc, const char* key, glm::vec3& out, std::string& error, bool required) {
    auto it = doc.find(key);
    if (it == doc.end()) {
        if (required) error = std::string("\"") + key + "\" is missing";
        return !required;
    }
    if (!Vec3(*it, out)) {
        error = std::string("\"") + key + "\" must be three numbers";
        return false;
    }
    return true;
}

bool Vec3List(const json& doc, const char* key, std::vector<glm::vec3>& out, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array() || it->size() > 16) {
        error = std::string("\"") + key + "\" must be a list of at most 16 points";
        return false;
    }
    for (const json& p : *it) {
        glm::vec3 v;
        if (!Vec3(p, v)) {
            error = std::string("\"") + key + "\" must hold points of three numbers";
            return false;
        }
        out.push_back(v);
    }
    return true;
}

std::optional<engine::MeshShape> ShapeNamed(const std::string& name) {
    if (name == "Box") return engine::MeshShape::Box;
    if (name == "Capsule") return engine::MeshShape::Capsule;
    if (name == "Sphere") return engine::MeshShape::Sphere;
    if (name == "Cylinder") return engine::MeshShape::Cylinder;
    return std::nullopt;
}

bool ReadRecord(const json& rec, VehicleSpec& v, std::string& error) {
    if (!rec.is_object()) {
        error = "not an object";
        return false;
    }
    auto id = rec.find("id");
    if (id == rec.end() || !id->is_string() || id->get<std::string>().empty()) {
        error = "\"id\" must be a name";
        return false;
    }
    v.info.id = id->get<std::string>();
    v.info.name = Text(rec, "name", v.info.id);
    const std::string type = Text(rec, "type", "Car");
    const auto t = VehicleTypeFromName(type);
    if (!t || (*t != VehicleType::Car && *t != VehicleType::Moto)) {
        error = "\"type\" must be \"Car\" or \"Moto\"";
        return false;
    }
    v.type = *t;
    v.rotor = Flag(rec, "rotor");
    v.gun = Flag(rec, "gun");
    Reader r{rec, {}};
    if (!r.Number("maxSpeed", v.info.maxSpeed, 1, 100, true) || !r.Number("power", v.info.power, 0.05f, 10) ||
        !r.Number("maxHP", v.maxHP, 1, 32767, true) || !r.Number("mass", v.mass, 10, 100000)) {
        error = r.error;
        return false;
    }
    if (auto c = rec.find("collider"); c != rec.end()) {
        if (!Vec3At(*c, "size", v.colliderSize, error, true) || !Vec3At(*c, "center", v.colliderCenter, error, false))
            return false;
    }
    if (auto parts = rec.find("parts"); parts != rec.end()) {
        if (!parts->is_array() || parts->size() > 64) {
            error = "\"parts\" must be a list of at most 64 pieces";
            return false;
        }
        for (const json& p : *parts) {
            VehiclePartSpec part;
            const auto shape = p.is_object() ? ShapeNamed(Text(p, "shape", "Box")) : std::nullopt;
            if (!shape) {
                error = "a part's \"shape\" must be Box, Capsule, Sphere or Cylinder";
                return false;
            }
            part.shape = *shape;
            if (!Vec3At(p, "size", part.size, error, true) || !Vec3At(p, "center", part.center, error, false) ||
                !Vec3At(p, "rotation", part.rotation, error, false) || !Vec3At(p, "color", part.color, error, false))
                return false;
            v.parts.push_back(part);
        }
    }
    auto wheels = rec.find("wheels");
    if (wheels == rec.end() || !wheels->is_object()) {
        error = "\"wheels\" is missing";
        return false;
    }
    Reader w{*wheels, {}};
    if (!w.Number("radius", v.wheelRadius, 0.05f, 3) || !w.Number("width", v.info.wheelWidth, 0.02f, 3)) {
        error = w.error;
        return false;
    }
    const auto wheelType = WheelTypeFromName(Text(*wheels, "type", "Wheel1"));
    if (!wheelType) {
        error = "unknown wheel \"type\"";
        return false;
    }
    v.info.wheelType = *wheelType;
    const std::string drive = Text(*wheels, "drive", "rear");
    if (drive != "rear" && drive != "front" && drive != "all") {
        error = "wheel \"drive\" must be rear, front or all";
        return false;
    }
    v.frontDriven = drive != "rear";
    v.backDriven = drive != "front";
    if (!Vec3List(*wheels, "front", v.frontWheels, error) || !Vec3List(*wheels, "back", v.backWheels, error))
        return false;
    if (v.frontWheels.empty() || v.backWheels.empty()) {
        error = "a vehicle needs front and back wheels";
        return false;
    }
    auto seats = rec.find("seats");
    if (seats == rec.end() || !seats->is_object()) {
        error = "\"seats\" is missing";
        return false;
    }
    if (!Vec3At(*seats, "driver", v.driverSeat, error, true) ||
        !Vec3List(*seats, "passengers", v.passengerSeats, error) || !Vec3At(rec, "fume", v.fume, error, false) ||
        !Vec3At(rec, "rotorAt", v.rotorAt, error, false))
        return false;
    if (auto cam = rec.find("camera"); cam != rec.end()) {
        Reader c{*cam, {}};
        if (!c.Number("height", v.camera.height, 0, 50) || !c.Number("diastance", v.camera.diastance, 0.5f, 100) ||
            !c.Number("angle", v.camera.angle, -90, 90) || !c.Number("speedDistanceK", v.camera.speedDistanceK, 0, 10)) {
            error = "camera: " + c.error;
            return false;
        }
    }
    if (auto b = rec.find("booster"); b != rec.end()) {
        Reader c{*b, {}};
        if (!c.Number("maxSpeed", v.boosterMaxSpeed, 0, 100) || !c.Number("duration", v.boosterDuration, 0.1f, 30)) {
            error = "booster: " + c.error;
            return false;
        }
    }
    return true;
}

}  // namespace

void VehicleCatalogue::Parse(const std::string& text, VehicleCatalogue& out, std::vector<std::string>& errors) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("vehicles") || !doc["vehicles"].is_array()) {
        errors.push_back("not a JSON object with a \"vehicles\" list");
        return;
    }
    int index = 0;
    for (const json& rec : doc["vehicles"]) {
        VehicleSpec spec;
        std::string error;
        if (!ReadRecord(rec, spec, error)) {
            errors.push_back("vehicle " + std::to_string(index) + ": " + error);
        } else if (out.Find(spec.info.id)) {
            errors.push_back("vehicle " + std::to_string(index) + ": \"" + spec.info.id + "\" comes twice");
        } else {
            out.vehicles_.push_back(std::move(spec));
        }
        ++index;
    }
}

const VehicleSpec* VehicleCatalogue::Find(const std::string& id) const {
    for (const VehicleSpec& v : vehicles_)
        if (v.info.id == id) return &v;
    return nullptr;
}

const VehicleCatalogue& VehicleCatalogue::Get() {
    static const VehicleCatalogue catalogue = [] {
        VehicleCatalogue c;
        const std::string path = engine::ContentPath("vehicles/vehicles.json");
        std::string text, error;
        std::vector<std::string> errors;
        if (!engine::ReadTextFile(path, text, error))
            errors.push_back(error);
        else
            Parse(text, c, errors);
        for (const std::string& e : errors) engine::LogError("Vehicle catalogue " + path + ": " + e);
        return c;
    }();
    return catalogue;
}

}  // namespace game
