/*
 * Turns the JSON text of the vehicle catalogue into VehicleModel records. Get loads the file and
 * hands its text to Parse, which runs each entry through ReadRecord into a fresh model and keeps
 * it only if every field passes and its id is new. The readers below share one pattern: a
 * JsonFields wraps a JSON object, each read names a default and often a range, and a failure is
 * noted in the JsonProblems list shared by the whole record. Fields left out keep the defaults of
 * VehicleModel unless a Require or an explicit check demands them.
 */
#include "game/vehicles/VehicleCatalogue.h"

#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"
#include "engine/util/JsonFields.h"

namespace game {

namespace {

using engine::Json;
using engine::JsonFields;
using engine::JsonProblems;

// Also the bound for sizes, part rotations and part colours, so it catches wild numbers rather
// than fitting each field closely.
constexpr float kMaxOffset = 1000;  // metres from the vehicle's origin, either way

// A list of at most 16 points, each [x, y, z].
bool Points(JsonFields& f, const char* key, std::vector<glm::vec3>& out) {
    // A missing list is accepted and adds nothing to `out`; a caller that needs at least one point
    // checks for that afterwards, as ReadWheels does.
    const Json* list = f.Find(key);
    if (!list) return true;
    if (!list->is_array() || list->size() > 16) return f.Fail(key, "must be a list of at most 16 points"), false;
    for (const Json& p : *list) {
        // JsonFields reads named fields, so the bare array is wrapped as {"p": [x, y, z]}. Its
        // problems go to a throwaway list, and the failure is reported once under the name of the
        // list itself.
        JsonProblems quiet;
        const Json holder = {{"p", p}};
        JsonFields one(holder, "", quiet);
        const glm::vec3 v = one.Vec3("p", glm::vec3(0), -kMaxOffset, kMaxOffset);
        if (!one.ok()) return f.Fail(key, "must hold points of three numbers"), false;
        out.push_back(v);
    }
    return true;
}

// The match is exact and case-sensitive: "Box" is found, "box" gives nullopt and fails the record.
std::optional<engine::MeshShape> ShapeNamed(const std::string& name) {
    if (name == "Box") return engine::MeshShape::Box;
    if (name == "Capsule") return engine::MeshShape::Capsule;
    if (name == "Sphere") return engine::MeshShape::Sphere;
    if (name == "Cylinder") return engine::MeshShape::Cylinder;
    return std::nullopt;
}

bool ReadWheels(const Json& wheels, VehicleModel& v, JsonProblems& problems);
bool ReadSeatsAndLook(JsonFields& f, VehicleModel& v, JsonProblems& problems);

// Reads one record; the first problem stops it.
bool ReadRecordFields(const Json& rec, VehicleModel& v, JsonProblems& problems) {
    // Reads run in groups, each closed by an ok() check, so a failed group returns before later
    // fields are looked at. `v` may be half filled by then, which is harmless because Parse drops
    // the model on false.
    JsonFields f(rec, "", problems);
    if (!f.ok()) return false;
    v.info.id = f.RequiredString("id");
    if (!f.ok()) return false;
    v.info.name = f.String("name", v.info.id);
    const std::string type = f.String("type", "Car");
    const auto t = VehicleTypeFromName(type);
    if (!f.ok()) return false;
    // Tested after f.ok(), so a `type` that could not be read as a string reports its own problem
    // instead of this one.
    if (!t) return f.Fail("type", "must be \"Car\", \"Moto\", \"Heli\", \"Plane\" or \"Horse\""), false;
    v.type = *t;
    v.rotor = f.Bool("rotor", false);
    v.gun = f.Bool("gun", false);
    // Require comes before the read because Float is given a default, which would otherwise stand
    // in for a missing maxSpeed. The same holds for maxHP below.
    if (!f.ok() || !f.Require("maxSpeed")) return false;
    v.info.maxSpeed = f.Float("maxSpeed", v.info.maxSpeed, 1, 100);
    v.info.power = f.Float("power", v.info.power, 0.05f, 10);
    if (!f.ok() || !f.Require("maxHP")) return false;
    // 32767 is the largest int16_t, the type in which Vehicle keeps its health.
    v.maxHP = f.Float("maxHP", v.maxHP, 1, 32767);
    v.mass = f.Float("mass", v.mass, 10, 100000);
    if (!f.ok()) return false;
    // The collider may be left out, but one that is given must state its size; its center can
    // still fall back to the default.
    if (const Json* c = f.OptionalObject("collider")) {
        JsonFields cf(*c, "collider", problems);
        if (!cf.Require("size")) return false;
        v.colliderSize = cf.Vec3("size", v.colliderSize, -kMaxOffset, kMaxOffset);
        v.colliderCenter = cf.Vec3("center", v.colliderCenter, -kMaxOffset, kMaxOffset);
        if (!cf.ok()) return false;
    }
    if (!f.ok()) return false;
    if (const Json* parts = f.Find("parts")) {
        if (!parts->is_array() || parts->size() > 64) return f.Fail("parts", "must be a list of at most 64 pieces"), false;
        for (const Json& p : *parts) {
            VehiclePartModel part;
            JsonFields pf(p, "part", problems);
            // The shape is looked up only while the piece is sound, since an entry that is not
            // usable would otherwise be blamed on its shape.
            const auto shape = pf.ok() ? ShapeNamed(pf.String("shape", "Box")) : std::nullopt;
            if (!pf.ok()) return false;
            if (!shape) return pf.Fail("shape", "must be Box, Capsule, Sphere or Cylinder"), false;
            part.shape = *shape;
            if (!pf.Require("size")) return false;
            part.size = pf.Vec3("size", part.size, -kMaxOffset, kMaxOffset);
            part.center = pf.Vec3("center", part.center, -kMaxOffset, kMaxOffset);
            part.rotation = pf.Vec3("rotation", part.rotation, -kMaxOffset, kMaxOffset);
            part.color = pf.Vec3("color", part.color, -kMaxOffset, kMaxOffset);
            if (!pf.ok()) return false;
            v.parts.push_back(part);
        }
    }
    v.climbSpeed = f.Float("climbSpeed", v.climbSpeed, 0.1f, 100);
    v.turnRate = f.Float("turnRate", v.turnRate, 0, 1000);
    v.cameraOffset = f.Vec3("cameraOffset", v.cameraOffset, -100, 100);
    if (!f.ok()) return false;
    const Json* wheels = f.Find("wheels");
    if (!v.Wheeled() && wheels) return f.Fail("wheels", "only cars and motorbikes have wheels"), false;
    // This check also guarantees that `wheels` can be dereferenced on the next line. Cars and
    // motorbikes must have the object, while for other types its mere presence is an error.
    if (v.Wheeled() && (!wheels || !wheels->is_object())) return f.Fail("wheels", "is required"), false;
    if (v.Wheeled() && !ReadWheels(*wheels, v, problems)) return false;
    return ReadSeatsAndLook(f, v, problems);
}

bool ReadWheels(const Json& wheels, VehicleModel& v, JsonProblems& problems) {
    JsonFields wf(wheels, "wheels", problems);
    v.wheelRadius = wf.Float("radius", v.wheelRadius, 0.05f, 3);
    v.info.wheelWidth = wf.Float("width", v.info.wheelWidth, 0.02f, 3);
    const auto wheelType = WheelTypeFromName(wf.String("type", "Wheel1"));
    const std::string drive = wf.String("drive", "rear");
    if (!wf.ok()) return false;
    if (!wheelType) return wf.Fail("type", "names no wheel"), false;
    v.info.wheelType = *wheelType;
    if (drive != "rear" && drive != "front" && drive != "all") return wf.Fail("drive", "must be rear, front or all"), false;
    // Each axle is driven unless the other one is named alone: "rear" gives front false and back
    // true, "front" the reverse, and "all" makes both true.
    v.frontDriven = drive != "rear";
    v.backDriven = drive != "front";
    if (!Points(wf, "front", v.frontWheels) || !Points(wf, "back", v.backWheels)) return false;
    // Points accepts missing and empty lists, so the need for at least one wheel at each end is
    // enforced here, for motorbikes as well as cars.
    if (v.frontWheels.empty() || v.backWheels.empty()) return wf.Fail("", "a vehicle needs front and back wheels"), false;
    return true;
}

// Last stage for all vehicle types. Seats are mandatory with a driver position, passengers may be
// absent, and the camera and booster objects are optional.
bool ReadSeatsAndLook(JsonFields& f, VehicleModel& v, JsonProblems& problems) {
    const Json* seats = f.Find("seats");
    if (!seats || !seats->is_object()) return f.Fail("seats", "is required"), false;
    JsonFields sf(*seats, "seats", problems);
    if (!sf.Require("driver")) return false;
    v.driverSeat = sf.Vec3("driver", v.driverSeat, -kMaxOffset, kMaxOffset);
    if (!sf.ok() || !Points(sf, "passengers", v.passengerSeats)) return false;
    v.fume = f.Vec3("fume", v.fume, -kMaxOffset, kMaxOffset);
    v.rotorAt = f.Vec3("rotorAt", v.rotorAt, -kMaxOffset, kMaxOffset);
    if (!f.ok()) return false;
    if (const Json* cam = f.OptionalObject("camera")) {
        JsonFields c(*cam, "camera", problems);
        v.camera.height = c.Float("height", v.camera.height, 0, 50);
        v.camera.distance = c.Float("diastance", v.camera.distance, 0.5f, 100);
        v.camera.angle = c.Float("angle", v.camera.angle, -90, 90);
        v.camera.speedDistanceK = c.Float("speedDistanceK", v.camera.speedDistanceK, 0, 10);
        v.heliCamDistance = c.Float("distance", v.heliCamDistance, 1, 100);
        v.heliCamHeight = c.Float("height", v.heliCamHeight, 0, 50);
        if (!c.ok()) return false;
    }
    if (const Json* b = f.OptionalObject("booster")) {
        JsonFields c(*b, "booster", problems);
        v.boosterMaxSpeed = c.Float("maxSpeed", v.boosterMaxSpeed, 0, 100);
        v.boosterDuration = c.Float("duration", v.boosterDuration, 0.1f, 30);
        if (!c.ok()) return false;
    }
    return f.ok();
}

bool ReadRecord(const Json& rec, VehicleModel& v, std::string& error) {
    JsonProblems problems;
    if (ReadRecordFields(rec, v, problems)) return true;
    // Only the first problem is passed on, so one bad record yields one line in the log.
    error = problems.empty() ? "not readable" : problems.lines().front();
    return false;
}

}  // namespace

void VehicleCatalogue::Parse(const std::string& text, VehicleCatalogue& out, std::vector<std::string>& errors) {
    // The last argument turns exceptions off: malformed text gives a discarded value instead of a
    // throw. The tests below rely on their order, since indexing a const object by a key it lacks
    // is undefined, so contains must come before doc["vehicles"].
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("vehicles") || !doc["vehicles"].is_array()) {
        errors.push_back("not a JSON object with a \"vehicles\" list");
        return;
    }
    // Counts every entry from 0, rejected ones included, so the number in a message is the
    // position in the file: a bad third entry reads "vehicle 2".
    int index = 0;
    for (const Json& rec : doc["vehicles"]) {
        VehicleModel model;
        std::string error;
        if (!ReadRecord(rec, model, error)) {
            errors.push_back("vehicle " + std::to_string(index) + ": " + error);
        } else if (out.Find(model.info.id)) {
            // The first accepted record keeps the id. A record that failed to read never entered
            // `out`, so it does not block a later good one with the same id.
            errors.push_back("vehicle " + std::to_string(index) + ": \"" + model.info.id + "\" comes twice");
        } else {
            out.vehicles_.push_back(std::move(model));
        }
        ++index;
    }
}

// Linear search by exact id, null if there is none. The pointer refers into the vector, so parsing
// more records into the same catalogue can invalidate it; the one from Get is const and stays put.
const VehicleModel* VehicleCatalogue::Find(const std::string& id) const {
    for (const VehicleModel& v : vehicles_)
        if (v.info.id == id) return &v;
    return nullptr;
}

const VehicleCatalogue& VehicleCatalogue::Get() {
    // A function-local static is initialised once, even with several threads calling. A file that
    // cannot be read therefore leaves an empty catalogue for the rest of the process, with no
    // second attempt.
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
