/*
 * Turns a saved game into its JSON text and back. Write builds the text by hand through
 * QuoteString and FormatNumber, which fixes the key order and the form of the numbers. Read drops
 * the commas JSON forbids, parses the rest without exceptions and fills the result field by field,
 * with defaults for bad values. No state is kept between calls.
 */
#include "game/sandbox/SavedGameFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace game::SavedGameFormat {

// Takes the digits and the exponent from printf's scientific form and lays them out again by hand:
// 90 prints as 9.000000e+01, leaving digit 9 and exponent 1, which gives "90".
std::string FormatNumber(float value) {
    if (!std::isfinite(value) || value == 0.0f) return "0";
    // Seven significant digits, rounded once by printf: d.dddddde±XX.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", double(value));
    std::string_view s(buf);
    const bool negative = s.front() == '-';
    if (negative) s.remove_prefix(1);
    std::string digits;
    digits += s[0];
    // Index 1 holds the decimal separator, which follows the C locale; skipping it by position
    // keeps a comma out of the result.
    digits.append(s.substr(2, 6));
    const int exponent = std::atoi(std::string(s.substr(s.find('e') + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // Exponents -5 to 6 are written plainly: 0.00001 stays so, while 0.000001 becomes 1E-06 and
    // 12345678 becomes 1.234568E+07.
    if (exponent >= 7 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    if (exponent < 0) {
        out += "0.";
        // 0.05 has exponent -2, so one zero goes between the point and the digit 5.
        out.append(size_t(-exponent - 1), '0');
        return out + digits;
    }
    const size_t intDigits = size_t(exponent) + 1;
    if (digits.size() <= intDigits) {
        out += digits;
        // Puts back zeros trimmed above: 1500 has digits 15 and four integer places, so two zeros
        // follow.
        out.append(intDigits - digits.size(), '0');
        return out;
    }
    return out + digits.substr(0, intDigits) + "." + digits.substr(intDigits);
}

std::string QuoteString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be
                // negative, count as below 0x20 and be escaped instead of copied.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                    out += esc;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string Write(const SavedGameInfo& game) {
    std::string doc = "{ \"scene_name\": " + QuoteString(game.sceneName) +
                      ",\"custom_game_title\": " + QuoteString(game.gameTitle) + ",\"objects\": [";
    for (const SavedItem& item : game.items) {
        doc += "{\"catId\": " + std::to_string(item.categoryId) + ",\"id\": " + std::to_string(item.id) +
               ",\"prefab\": " + QuoteString(item.prefabName) + ",\"px\": " + FormatNumber(item.pos.x) +
               ",\"py\": " + FormatNumber(item.pos.y) + ",\"pz\": " + FormatNumber(item.pos.z) +
               ",\"rx\": " + FormatNumber(item.rot.x) + ",\"ry\": " + FormatNumber(item.rot.y) +
               ",\"rz\": " + FormatNumber(item.rot.z) + "},";
    }
    return doc + "]}";
}

namespace {

// The document puts a comma after its last object; JSON does not allow that, so commas
// that stand right before a closing bracket or brace (outside strings) are dropped first.
std::string WithoutTrailingCommas(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    bool inString = false, escaped = false;
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (inString) {
            out += c;
            // A character after a backslash is only copied, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == ',') {
            size_t j = i + 1;
            while (j < in.size() && (in[j] == ' ' || in[j] == '\t' || in[j] == '\n' || in[j] == '\r')) ++j;
            // Only the comma goes; the blanks after it are copied as the loop moves on, so [1, ]
            // becomes [1 ].
            if (j < in.size() && (in[j] == ']' || in[j] == '}')) continue;
        }
        out += c;
    }
    return out;
}

std::string StringField(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double NumberField(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : 0.0;
}

uint8_t ByteField(const nlohmann::json& obj, const char* key) {
    const double v = NumberField(obj, key);
    // The range test comes before the cast because converting a double outside the byte's range is
    // undefined. 256 reads as 0, and 2.9 is cut to 2.
    return std::isfinite(v) && v >= 0 && v <= 255 ? uint8_t(v) : uint8_t(0);
}

}  // namespace

ReadResult Read(std::string_view document, size_t maxItems) {
    ReadResult result;
    // The false turns exceptions off, so broken text comes back as a discarded value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(WithoutTrailingCommas(document), nullptr, false);
    if (doc.is_discarded()) {
        result.error = "the saved game is not readable JSON";
        return result;
    }
    if (!doc.is_object()) {
        result.error = "the saved game is not a JSON object";
        return result;
    }
    result.game.sceneName = StringField(doc, "scene_name");
    result.game.gameTitle = StringField(doc, "custom_game_title");
    auto objects = doc.find("objects");
    if (objects != doc.end() && objects->is_array()) {
        for (const nlohmann::json& o : *objects) {
            // Counts the items kept, so entries skipped below do not use up the limit.
            if (result.game.items.size() >= maxItems) break;
            if (!o.is_object()) continue;
            SavedItem item;
            item.id = ByteField(o, "id");
            item.categoryId = ByteField(o, "catId");
            item.prefabName = StringField(o, "prefab");
            const double v[6] = {NumberField(o, "px"), NumberField(o, "py"), NumberField(o, "pz"),
                                 NumberField(o, "rx"), NumberField(o, "ry"), NumberField(o, "rz")};
            bool finite = true;
            // Tested after narrowing: 1e300 is finite as a double but not as a float.
            for (double x : v) finite = finite && std::isfinite(float(x));
            if (!finite) continue;
            item.pos = {float(v[0]), float(v[1]), float(v[2])};
            item.rot = {float(v[3]), float(v[4]), float(v[5])};
            result.game.items.push_back(std::move(item));
        }
    }
    // Reached without an objects array too; the game then simply has no items.
    result.ok = true;
    return result;
}

}  // namespace game::SavedGameFormat
