#pragma once
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace engine {

// The JSON the content files are read as; objects keep their keys in file order.
using Json = nlohmann::ordered_json;

// What is wrong with one document, one line per problem: "source: where: what".
class JsonProblems {
public:
    explicit JsonProblems(std::string source = "") : source_(std::move(source)) {}
    void Add(const std::string& where, const std::string& what);
    bool empty() const { return lines_.empty(); }
    const std::vector<std::string>& lines() const { return lines_; }
    // Every line, one per row; true when there was nothing to report.
    bool Report(std::string& error) const;

private:
    std::string source_;
    std::vector<std::string> lines_;
};

// The text as a JSON object; nothing (reported) when it is not valid JSON or not an object.
std::optional<Json> ParseJsonObject(const std::string& text, JsonProblems& problems);
// The same for a file; a file that cannot be read is reported too.
std::optional<Json> ReadJsonObject(const std::string& path, JsonProblems& problems);

// Reads the fields of one JSON object, the one reader of every content file (catalogue,
// tuning, maps). An absent field takes its default; a field of the wrong kind or out of its
// range is reported, named by key under `where`, and marks the object as bad.
class JsonFields {
public:
    JsonFields(const Json& object, std::string where, JsonProblems& problems);
    bool ok() const { return ok_; }
    const std::string& where() const { return where_; }
    bool Has(const char* key) const { return Find(key) != nullptr; }
    const Json* Find(const char* key) const;

    std::string String(const char* key, const std::string& fallback = "");
    std::string RequiredString(const char* key);
    // A whole number in [min, max]; without a max the message says ">= 0" or nothing.
    int Int(const char* key, int fallback, int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max());
    // A number in [min, max]; without a max the message says ">= min".
    float Float(const char* key, float fallback, float min, float max = std::numeric_limits<float>::max());
    // Any finite number.
    float Number(const char* key, float fallback);
    bool Bool(const char* key, bool fallback);
    // [x, y, z], each in [min, max].
    glm::vec3 Vec3(const char* key, glm::vec3 fallback, float min = -std::numeric_limits<float>::max(),
                   float max = std::numeric_limits<float>::max());
    // One of the names `parse` knows.
    template <class E>
    E Enum(const char* key, E fallback, std::optional<E> (*parse)(std::string_view)) {
        const Json* v = Find(key);
        if (!v) return fallback;
        std::optional<E> e;
        if (v->is_string()) e = parse(v->get_ref<const std::string&>());
        if (!e) return Fail(key, "is not a known name"), fallback;
        return *e;
    }
    // A list of strings.
    std::vector<std::string> Strings(const char* key, std::vector<std::string> fallback = {});
    // [r, g, b] or [r, g, b, a], each 0..1.
    glm::vec4 Color(const char* key, glm::vec4 fallback);
    // "#rrggbb" or "#rrggbbaa".
    glm::vec4 HexColor(const char* key, glm::vec4 fallback);
    // True when the field is there; else reports it missing.
    bool Require(const char* key);
    // The array or object under the key; null (reported) when it is missing or of another kind.
    const Json* RequiredArray(const char* key);
    const Json* OptionalObject(const char* key);

    // Reports a problem with the field (or, with "", the object itself).
    void Fail(const char* key, const std::string& what);

private:
    const Json& object_;
    std::string where_;
    JsonProblems& problems_;
    bool ok_ = true;
};

}  // namespace engine
