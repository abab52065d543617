/*
 * Checks JSON content field by field and gathers the complaints instead of stopping at the first.
 * ParseJsonObject turns text into an object, a JsonFields reads that object by key, and Fail
 * passes complaints to the shared JsonProblems, whose Report joins them into one text. A getter
 * that meets a bad field still returns a value, so callers learn of the trouble only from ok() or
 * the problem list. JsonFields keeps references to the object and the JsonProblems, so both must
 * outlive it.
 */
#include "engine/util/JsonFields.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/util/ContentPath.h"

namespace engine {

namespace {

// Shortens the six decimals of std::to_string for messages: 0.5 goes from "0.500000" to "0.5", and
// 10 from "10.000000" to "10." and then "10". The point stops the trimming, so the zero of 10
// survives.
std::string FormatNumber(float f) {
    std::string s = std::to_string(f);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

// An empty source or place is left out together with its colon.
void JsonProblems::Add(const std::string& where, const std::string& what) {
    std::string line;
    if (!source_.empty()) line.append(source_).append(": ");
    if (!where.empty()) line.append(where).append(": ");
    lines_.push_back(line.append(what));
}

// Clears `error` even when there is nothing to report, so an old message does not linger.
bool JsonProblems::Report(std::string& error) const {
    error.clear();
    for (const std::string& line : lines_) {
        if (!error.empty()) error.push_back('\n');
        error.append(line);
    }
    return lines_.empty();
}

std::optional<Json> ParseJsonObject(const std::string& text, JsonProblems& problems) {
    // With exceptions turned off, bad text comes back as a discarded value.
    Json doc = Json::parse(text, nullptr, false);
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

std::optional<Json> ReadJsonObject(const std::string& path, JsonProblems& problems) {
    std::string text, readError;
    if (!ReadTextFile(path, text, readError)) {
        problems.Add("", readError);
        return std::nullopt;
    }
    return ParseJsonObject(text, problems);
}

JsonFields::JsonFields(const Json& object, std::string where, JsonProblems& problems)
    : object_(object), where_(std::move(where)), problems_(problems) {
    // The reader stays usable after this: Find then returns null for any key, so optional getters
    // give their fallbacks.
    if (!object_.is_object()) Fail("", "must be an object");
}

// The pointer leads into the object itself, not to a copy. A key holding JSON null counts as
// present, so the typed getters report it as the wrong kind rather than use the default quietly.
const Json* JsonFields::Find(const char* key) const {
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

std::string JsonFields::String(const char* key, const std::string& fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    // Fail returns nothing; the comma makes the fallback the value of the return.
    if (!v->is_string()) return Fail(key, "must be a string"), fallback;
    return v->get<std::string>();
}

std::string JsonFields::RequiredString(const char* key) {
    const Json* v = Find(key);
    if (!v) return Fail(key, "is required"), std::string();
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        return Fail(key, "must be a non-empty string"), std::string();
    return v->get<std::string>();
}

int JsonFields::Int(const char* key, int fallback, int min, int max) {
    const Json* v = Find(key);
    if (!v) return fallback;
    std::optional<int64_t> n;
    if (v->is_number_unsigned()) {
        // A value too large for int, such as 3000000000, leaves `n` empty and is reported below.
        // Checking before the cast matters because a huge unsigned value could turn negative in
        // int64_t. A number written as 5.0 is stored as floating point, so it is refused too.
        if (v->get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())) n = int64_t(v->get<uint64_t>());
    } else if (v->is_number_integer()) {
        n = v->get<int64_t>();
    }
    if (!n || *n < min || *n > max) {
        if (max < std::numeric_limits<int>::max())
            Fail(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        else
            Fail(key, min == 0 ? "must be a whole number >= 0" : "must be a whole number");
        return fallback;
    }
    return int(*n);
}

float JsonFields::Float(const char* key, float fallback, float min, float max) {
    const Json* v = Find(key);
    if (!v) return fallback;
    // NaN stands in for a value that is not a number, so the one isfinite test below catches both
    // cases.
    const double d = v->is_number() ? v->get<double>() : std::nan("");
    if (!std::isfinite(d) || d < min || d > max) {
        const bool bounded = max < std::numeric_limits<float>::max();
        Fail(key, bounded ? "must be a number from " + FormatNumber(min) + " to " + FormatNumber(max)
                          : "must be a number >= " + FormatNumber(min));
        return fallback;
    }
    return float(d);
}

float JsonFields::Number(const char* key, float fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    const double d = v->is_number() ? v->get<double>() : std::nan("");
    // The size is tested as a double: 1e39 is finite there but does not fit in a float.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return Fail(key, "must be a number"), fallback;
    return float(d);
}

glm::vec3 JsonFields::Vec3(const char* key, glm::vec3 fallback, float min, float max) {
    const Json* v = Find(key);
    if (!v) return fallback;
    glm::vec3 out{0};
    bool good = v->is_array() && v->size() == 3;
    for (int i = 0; good && i < 3; ++i) {
        const Json& e = (*v)[size_t(i)];
        // The first bad element ends the loop, and the half-filled vector is dropped for the
        // fallback.
        good = e.is_number() && std::isfinite(e.get<double>()) && e.get<double>() >= min && e.get<double>() <= max;
        if (good) out[i] = e.get<float>();
    }
    if (!good) {
        const bool bounded = max < std::numeric_limits<float>::max();
        Fail(key, bounded ? "must be [x, y, z] of numbers from " + FormatNumber(min) + " to " + FormatNumber(max)
                          : "must be [x, y, z]");
        return fallback;
    }
    return out;
}

// One element of another kind rejects the whole list. An empty array is a valid answer and does
// not bring in the fallback.
std::vector<std::string> JsonFields::Strings(const char* key, std::vector<std::string> fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    std::vector<std::string> out;
    bool good = v->is_array();
    for (size_t i = 0; good && i < v->size(); ++i) {
        good = (*v)[i].is_string();
        if (good) out.push_back((*v)[i].get<std::string>());
    }
    if (!good) return Fail(key, "must be a list of strings"), fallback;
    return out;
}

glm::vec4 JsonFields::HexColor(const char* key, glm::vec4 fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    const std::string s = v->is_string() ? v->get<std::string>() : std::string();
    glm::vec4 c{0, 0, 0, 1};
    bool good = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    // Pair i starts at character 1 + 2i. "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0;
    // the loop stops at 7, so alpha keeps its initial 1.
    for (size_t i = 0; good && 1 + 2 * i < s.size(); ++i) {
        unsigned value = 0;
        const char* at = s.data() + 1 + 2 * i;
        auto [end, ec] = std::from_chars(at, at + 2, value, 16);
        // Both digits must be consumed: for "1g" the parser succeeds but stops after the "1",
        // which is refused here.
        good = ec == std::errc() && end == at + 2;
        c[int(i)] = float(value) / 255.0f;
    }
    if (!good) return Fail(key, "must be a colour \"#rrggbb\" or \"#rrggbbaa\""), fallback;
    return c;
}

bool JsonFields::Require(const char* key) {
    if (Find(key)) return true;
    Fail(key, "is required");
    return false;
}

bool JsonFields::Bool(const char* key, bool fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) return Fail(key, "must be true or false"), fallback;
    return v->get<bool>();
}

glm::vec4 JsonFields::Color(const char* key, glm::vec4 fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    // With three parts alpha keeps this 1.
    glm::vec4 c{0, 0, 0, 1};
    bool good = v->is_array() && (v->size() == 3 || v->size() == 4);
    for (size_t i = 0; good && i < v->size(); ++i) {
        const Json& e = (*v)[i];
        good = e.is_number() && e.get<double>() >= 0.0 && e.get<double>() <= 1.0;
        if (good) c[int(i)] = e.get<float>();
    }
    if (!good) return Fail(key, "must be [r, g, b] or [r, g, b, a] with each part 0..1"), fallback;
    return c;
}

const Json* JsonFields::RequiredArray(const char* key) {
    const Json* v = Find(key);
    // A missing key and a value of another kind give the same message.
    if (!v || !v->is_array()) return Fail(key, "must be an array"), nullptr;
    return v;
}

// An absent key gives null with no report and leaves ok() as it was; a value of another kind gives
// null and a report. Callers that must tell the two apart need ok().
const Json* JsonFields::OptionalObject(const char* key) {
    const Json* v = Find(key);
    if (v && !v->is_object()) return Fail(key, "must be an object"), nullptr;
    return v;
}

void JsonFields::Fail(const char* key, const std::string& what) {
    ok_ = false;
    std::string line;
    // An empty key leaves out the quoted name, so the message speaks of the object. With key
    // "speed" the line reads: "speed" must be a number.
    if (*key) line.append("\"").append(key).append("\" ");
    problems_.Add(where_, line.append(what));
}

}  // namespace engine
