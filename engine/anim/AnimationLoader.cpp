#include "engine/anim/AnimationLoader.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorHash.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Transform.h"
#include "engine/util/ContentPath.h"

namespace engine {

using nlohmann::json;

namespace {

// A failure with a readable reason; caught at the document's edge.
struct Bad {
    // Starts with the place in the document, such as "tracks.Hip.rotation[2]", so the log line
    // alone is enough to find the fault.
    std::string why;
};

// Returns a reference into the object passed in, so the document must outlive the result.
const json& Need(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw Bad{where + ": missing \"" + key + "\""};
    return *it;
}

float Number(const json& v, const std::string& where) {
    if (!v.is_number()) throw Bad{where + ": expected a number"};
    return v.get<float>();
}

std::string Text(const json& v, const std::string& where) {
    if (!v.is_string()) throw Bad{where + ": expected a string"};
    return v.get<std::string>();
}

// [[t, x, y, z], ...] with times rising.
template <class Out>
void ReadKeys(const json& keys, const std::string& where, std::vector<float>& times, std::vector<Out>& values,
              Out (*make)(float, float, float)) {
    // An empty list is refused, so a track that has a rotation or position list has at least one
    // key in it, which sampling relies on.
    if (!keys.is_array() || keys.empty()) throw Bad{where + ": expected a list of [time, x, y, z] keys"};
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 4) throw Bad{at + ": expected [time, x, y, z]"};
        const float t = Number(k[0], at);
        // Equal neighbours pass and make a jump between two poses; a falling time is refused
        // because the sampler finds its keys by binary search.
        if (!times.empty() && t < times.back()) throw Bad{at + ": times must rise"};
        times.push_back(t);
        // Times and values grow together, one of each per key, so one index serves both lists.
        values.push_back(make(Number(k[1], at), Number(k[2], at), Number(k[3], at)));
    }
}

// Rotation keys are written as Euler angles and converted once at load, so playback can slerp
// between quaternions without converting again.
glm::quat RotationKey(float x, float y, float z) { return Transform::QuatFromEuler({x, y, z}); }
glm::vec3 PositionKey(float x, float y, float z) { return {x, y, z}; }

// A clip is taken whole or not at all: the first fault throws, and the caller swaps in a still
// clip. This differs from a controller, where some faults cost just the part they are in.
std::shared_ptr<AnimationClip> ReadClip(const json& doc, const std::string& name) {
    if (!doc.is_object()) throw Bad{"expected an object"};
    auto clip = std::make_shared<AnimationClip>();
    clip->name = doc.contains("name") ? Text(doc["name"], "name") : name;
    clip->lengthSeconds = Number(Need(doc, "length", "clip"), "length");
    // Written as a negation so that a NaN would fail as well. The length is read before the events
    // because their times are checked against it.
    if (!(clip->lengthSeconds > 0)) throw Bad{"length: must be above 0"};
    if (doc.contains("loop")) {
        if (!doc["loop"].is_boolean()) throw Bad{"loop: expected true or false"};
        clip->loop = doc["loop"].get<bool>();
    }
    if (doc.contains("tracks")) {
        const json& tracks = doc["tracks"];
        if (!tracks.is_object()) throw Bad{"tracks: expected an object of joints"};
        // The JSON library keeps object members sorted by key, so tracks come out in order of
        // joint name, not in the order written in the file.
        for (auto it = tracks.begin(); it != tracks.end(); ++it) {
            const std::string where = "tracks." + it.key();
            if (!it.value().is_object()) throw Bad{where + ": expected an object"};
            JointTrack track;
            track.joint = it.key();
            if (it.value().contains("rotation"))
                ReadKeys(it.value()["rotation"], where + ".rotation", track.rotationTimes, track.rotations, &RotationKey);
            if (it.value().contains("position"))
                ReadKeys(it.value()["position"], where + ".position", track.positionTimes, track.positions, &PositionKey);
            // Rotation and position are each optional, but a joint with neither is taken for a
            // mistake and fails the clip.
            if (track.rotations.empty() && track.positions.empty()) throw Bad{where + ": no keys"};
            clip->tracks.push_back(std::move(track));
        }
    }
    if (doc.contains("events")) {
        const json& events = doc["events"];
        if (!events.is_array()) throw Bad{"events: expected a list"};
        for (size_t i = 0; i < events.size(); ++i) {
            const json& e = events[i];
            const std::string where = "events[" + std::to_string(i) + "]";
            if (!e.is_object()) throw Bad{where + ": expected an object"};
            AnimationEvent ev;
            ev.time = Number(Need(e, "time", where), where + ".time");
            // Both ends are allowed: in a clip of 0.8 s, events at 0 and at 0.8 pass and one at
            // 0.9 fails the clip.
            if (ev.time < 0 || ev.time > clip->lengthSeconds) throw Bad{where + ".time: outside the clip"};
            ev.functionName = Text(Need(e, "function", where), where + ".function");
            if (e.contains("string")) ev.stringParameter = Text(e["string"], where + ".string");
            if (e.contains("float")) ev.floatParameter = Number(e["float"], where + ".float");
            if (e.contains("int")) ev.intParameter = int(Number(e["int"], where + ".int"));
            clip->events.push_back(std::move(ev));
        }
    }
    // Must follow the last event, since it sorts the list and fills in the hashes from the
    // function names.
    clip->Finish();
    return clip;
}

// The match is exact and case-sensitive: "Float" is an unknown type.
AnimatorParameterType ParameterType(const std::string& s, const std::string& where) {
    if (s == "float") return AnimatorParameterType::Float;
    if (s == "int") return AnimatorParameterType::Int;
    if (s == "bool") return AnimatorParameterType::Bool;
    if (s == "trigger") return AnimatorParameterType::Trigger;
    throw Bad{where + ": unknown type \"" + s + "\""};
}

// Finds a parameter by the hash of its name and throws where the controller's own lookup gives a
// negative index, so callers can use the result as an index unchecked. The parameters must have
// been read by then; one dropped for a fault counts as unknown here.
int ParameterIndex(const AnimatorController& c, const std::string& name, const std::string& where) {
    const int i = c.ParameterIndex(AnimatorHash(name));
    if (i < 0) throw Bad{where + ": unknown parameter \"" + name + "\""};
    return i;
}

// Reads what a state plays: one clip, or a blend of clips along a float parameter. If both keys
// are present "clip" wins, and with neither the motion stays empty without an error. Clips are
// added to the controller as they are met, so a motion that fails halfway leaves the ones already
// added in place.
AnimatorMotion ReadMotion(const json& s, AnimatorController& c, const ClipSource& clips, const std::string& where) {
    AnimatorMotion m;
    if (s.contains("clip")) {
        m.clip = c.AddClip(clips(Text(s["clip"], where + ".clip")));
    } else if (s.contains("blend")) {
        const std::string param = Text(s["blend"], where + ".blend");
        m.blendParameter = ParameterIndex(c, param, where + ".blend");
        // The thresholds are points on a continuous scale, so a parameter of another type is
        // refused.
        if (c.parameters[size_t(m.blendParameter)].type != AnimatorParameterType::Float)
            throw Bad{where + ".blend: \"" + param + "\" is not a float"};
        const json& list = Need(s, "clips", where);
        if (!list.is_array() || list.empty()) throw Bad{where + ".clips: expected [[clip, threshold], ...]"};
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = where + ".clips[" + std::to_string(i) + "]";
            if (!list[i].is_array() || list[i].size() != 2) throw Bad{at + ": expected [clip, threshold]"};
            const std::string clipName = Text(list[i][0], at);
            const float threshold = Number(list[i][1], at);
            m.children.push_back({c.AddClip(clips(clipName)), threshold});
        }
        // Sorts the children by rising threshold, so the document may list them in any order:
        // [["run", 1], ["idle", 0]] becomes idle at 0, run at 1. Equal thresholds keep their
        // written order.
        std::stable_sort(m.children.begin(), m.children.end(),
                         [](const AnimatorMotion::Child& a, const AnimatorMotion::Child& b) { return a.threshold < b.threshold; });
    }
    return m;
}

AnimatorCondition ReadCondition(const json& j, const AnimatorController& c, const std::string& where) {
    using Mode = AnimatorCondition::Mode;
    // The length picks the form: two entries test for true or false, three compare with a number.
    // ["grounded", "false"] gives IfNot; ["speed", ">", 0.5] gives Greater with threshold 0.5.
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        throw Bad{where + ": expected [parameter, \"true\"|\"false\"] or [parameter, op, number]"};
    AnimatorCondition cond;
    cond.parameter = ParameterIndex(c, Text(j[0], where), where);
    const std::string op = Text(j[1], where);
    if (j.size() == 2) {
        if (op == "true") cond.mode = Mode::If;
        else if (op == "false") cond.mode = Mode::IfNot;
        else throw Bad{where + ": expected \"true\" or \"false\""};
        return cond;
    }
    cond.threshold = Number(j[2], where);
    if (op == ">") cond.mode = Mode::Greater;
    else if (op == "<") cond.mode = Mode::Less;
    else if (op == "==") cond.mode = Mode::Equals;
    else if (op == "!=") cond.mode = Mode::NotEqual;
    else throw Bad{where + ": unknown operator \"" + op + "\""};
    return cond;
}

// Needs the layer's states complete, as both ends are stored as indices into them. A throw from
// here costs this one transition, not the controller.
AnimatorTransition ReadTransition(const json& j, const AnimatorLayer& layer, const AnimatorController& c,
                                  const std::string& where) {
    if (!j.is_object()) throw Bad{where + ": expected an object"};
    AnimatorTransition t;
    // A missing "from" means the same as "Any": t.from keeps its default. The word is therefore
    // reserved, and a state of that name could not be given as a source.
    const std::string from = j.contains("from") ? Text(j["from"], where + ".from") : "Any";
    if (from != "Any") {
        t.from = layer.StateIndex(from);
        if (t.from < 0) throw Bad{where + ".from: no state \"" + from + "\""};
    }
    const std::string to = Text(Need(j, "to", where), where + ".to");
    t.to = layer.StateIndex(to);
    if (t.to < 0) throw Bad{where + ".to: no state \"" + to + "\""};
    if (j.contains("when")) {
        const json& when = j["when"];
        if (!when.is_array()) throw Bad{where + ".when: expected a list of conditions"};
        for (size_t i = 0; i < when.size(); ++i)
            t.conditions.push_back(ReadCondition(when[i], c, where + ".when[" + std::to_string(i) + "]"));
    }
    if (j.contains("exitTime")) {
        t.hasExitTime = true;
        t.exitTime = Number(j["exitTime"], where + ".exitTime");
    }
    // A negative duration counts as 0 instead of failing the transition.
    if (j.contains("duration")) t.durationSeconds = std::max(0.0f, Number(j["duration"], where + ".duration"));
    // A value that is not a boolean reads as false here, without an error.
    if (j.contains("toSelf")) t.canTransitionToSelf = j["toSelf"].is_boolean() && j["toSelf"].get<bool>();
    // With neither a condition nor an exit time, nothing would say when to leave the state, so the
    // transition is refused.
    if (t.conditions.empty() && !t.hasExitTime) throw Bad{where + ": needs a condition or an exit time"};
    return t;
}

// Faults have two weights here. Those caught inside the loops are added to errors and cost one
// parameter, motion or transition; those thrown out of the function make the caller discard the
// controller. The errors gathered up to then survive, because the list belongs to the caller.
void ReadController(const json& doc, AnimatorController& c, const ClipSource& clips, std::vector<std::string>& errors) {
    if (!doc.is_object()) throw Bad{"expected an object"};
    if (doc.contains("parameters")) {
        const json& params = doc["parameters"];
        if (!params.is_array()) throw Bad{"parameters: expected a list"};
        for (size_t i = 0; i < params.size(); ++i) {
            const std::string where = "parameters[" + std::to_string(i) + "]";
            // A dropped parameter shifts the ones after it to lower indices. That does no harm,
            // since the document refers to parameters by name and the indices are looked up
            // afterwards.
            try {
                const json& p = params[i];
                if (!p.is_object()) throw Bad{where + ": expected an object"};
                AnimatorParameter param;
                param.name = Text(Need(p, "name", where), where + ".name");
                param.hash = AnimatorHash(param.name);
                param.type = ParameterType(Text(Need(p, "type", where), where + ".type"), where + ".type");
                if (p.contains("default")) {
                    const json& d = p["default"];
                    // Defaults are stored as floats whatever the type: true becomes 1, false 0,
                    // and a number is kept as it is.
                    param.defaultValue = d.is_boolean() ? (d.get<bool>() ? 1.0f : 0.0f) : Number(d, where + ".default");
                }
                // Compared by hash, as later lookups are; the first definition stays and the
                // repeat is dropped.
                if (c.ParameterIndex(param.hash) >= 0) throw Bad{where + ": \"" + param.name + "\" twice"};
                c.parameters.push_back(std::move(param));
            } catch (const Bad& bad) {
                errors.push_back(bad.why);
            }
        }
    }
    std::vector<std::pair<size_t, std::vector<std::string>>> masks;  // resolved once every clip is in
    const json& layers = Need(doc, "layers", "controller");
    if (!layers.is_array() || layers.empty()) throw Bad{"layers: expected a list of layers"};
    for (size_t li = 0; li < layers.size(); ++li) {
        const json& l = layers[li];
        const std::string where = "layers[" + std::to_string(li) + "]";
        if (!l.is_object()) throw Bad{where + ": expected an object"};
        AnimatorLayer layer;
        layer.name = Text(Need(l, "name", where), where + ".name");
        if (l.contains("weight")) layer.defaultWeight = std::clamp(Number(l["weight"], where + ".weight"), 0.0f, 1.0f);
        const json& states = Need(l, "states", where);
        if (!states.is_array() || states.empty()) throw Bad{where + ".states: expected a list of states"};
        for (size_t si = 0; si < states.size(); ++si) {
            const json& s = states[si];
            const std::string at = where + ".states[" + std::to_string(si) + "]";
            if (!s.is_object()) throw Bad{at + ": expected an object"};
            AnimatorState state;
            state.name = Text(Need(s, "name", at), at + ".name");
            // Transitions and the default find states by name, so a repeated name would be
            // ambiguous; it fails the whole controller.
            if (layer.StateIndex(state.name) >= 0) throw Bad{at + ": state \"" + state.name + "\" twice"};
            // The name is read before this block and the state is pushed after it, whatever
            // happens inside. A state with a bad motion therefore still exists for the transitions
            // and the default that name it.
            try {
                state.motion = ReadMotion(s, c, clips, at);
                if (s.contains("speed")) state.speed = Number(s["speed"], at + ".speed");
                if (s.contains("speedParameter")) {
                    state.speedParameter = ParameterIndex(c, Text(s["speedParameter"], at), at + ".speedParameter");
                    if (c.parameters[size_t(state.speedParameter)].type != AnimatorParameterType::Float)
                        throw Bad{at + ".speedParameter: not a float"};
                }
            } catch (const Bad& bad) {
                errors.push_back(bad.why + " (the state stays, empty)");
                // Clears both, since the throw may have come after either was set: a bad
                // speedParameter also costs the state its motion.
                state.motion = {};
                state.speedParameter = -1;
            }
            layer.states.push_back(std::move(state));
        }
        if (l.contains("default")) {
            const std::string d = Text(l["default"], where + ".default");
            layer.defaultState = layer.StateIndex(d);
            // An unknown default falls back to the first state, which exists because an empty
            // state list was refused above.
            if (layer.defaultState < 0) {
                errors.push_back(where + ".default: no state \"" + d + "\"");
                layer.defaultState = 0;
            }
        }
        if (l.contains("transitions")) {
            const json& ts = l["transitions"];
            if (!ts.is_array()) throw Bad{where + ".transitions: expected a list"};
            // Runs after the layer's last state is in, so a transition may name states in any
            // order.
            for (size_t ti = 0; ti < ts.size(); ++ti) {
                try {
                    layer.transitions.push_back(
                        ReadTransition(ts[ti], layer, c, where + ".transitions[" + std::to_string(ti) + "]"));
                } catch (const Bad& bad) {
                    errors.push_back(bad.why + " (dropped)");
                }
            }
        }
        // The layer is moved from here and must not be read below. Each pass either pushes one
        // layer or throws, so li is also its index in c.layers, which the mask step depends on.
        c.layers.push_back(std::move(layer));
        // A mask names joints; a joint no clip keys is simply never touched.
        if (l.contains("mask")) {
            const json& mask = l["mask"];
            if (!mask.is_array()) throw Bad{where + ".mask: expected a list of joints"};
            std::vector<std::string> names;
            for (const json& m : mask) names.push_back(Text(m, where + ".mask"));
            masks.push_back({li, std::move(names)});
        }
    }
    // Built last because the size and indices come from c.joints: a mask made inside the loop
    // could miss joints that a later layer's clips bring in. With joints Hip, Spine, Head and a
    // mask of ["Spine"], the result is false, true, false.
    for (auto& [li, names] : masks) {
        std::vector<bool> mask(c.joints.size(), false);
        for (const std::string& joint : names)
            if (const int j = c.JointIndex(joint); j >= 0) mask[size_t(j)] = true;
        c.layers[li].mask = std::move(mask);
    }
}

}  // namespace

std::shared_ptr<AnimationClip> MakeStillClip(const std::string& name) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->lengthSeconds = 1;
    clip->loop = true;
    return clip;
}

// Whatever goes wrong, the caller gets a clip to play; a filled error string is the sign that it
// is the still one.
ClipLoad ParseAnimationClip(std::string_view text, const std::string& name) {
    // The last argument turns parse exceptions off, so broken text comes back as a discarded
    // value, tested on the next line.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return {MakeStillClip(name), "not valid JSON"};
    try {
        return {ReadClip(doc, name), {}};
    } catch (const Bad& bad) {
        // A fresh clip is returned, so nothing read before the fault leaks into the result.
        return {MakeStillClip(name), bad.why};
    } catch (const json::exception& e) {
        return {MakeStillClip(name), e.what()};
    }
}

// Errors do not by themselves mean failure: they may list dropped parts of a controller that is
// otherwise kept. Callers tell the two apart by the controller's isFallback.
ControllerLoad ParseAnimatorController(std::string_view text, const std::string& name, const ClipSource& clips) {
    ControllerLoad out;
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        out.controller = AnimatorController::MakeFallback(name);
        out.errors.push_back("not valid JSON");
        return out;
    }
    auto c = std::make_shared<AnimatorController>();
    // A name that is not a string is passed over for the caller's name, whereas in a clip it is an
    // error.
    c->name = doc.is_object() && doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : name;
    try {
        ReadController(doc, *c, clips, out.errors);
    } catch (const Bad& bad) {
        // The half-read controller is dropped, as its layers may be incomplete. The fatal reason
        // goes last, after the smaller faults already listed.
        out.controller = AnimatorController::MakeFallback(name);
        out.errors.push_back(bad.why);
        return out;
    } catch (const json::exception& e) {
        out.controller = AnimatorController::MakeFallback(name);
        out.errors.push_back(e.what());
        return out;
    }
    out.controller = std::move(c);
    return out;
}

// The library ---------------------------------------------------------------------------

namespace {
// The mutex and both maps are function-local statics, built on first use, so they work even when
// called while other statics are still being set up.
std::mutex& LibraryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<const AnimatorController>>& Controllers() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> m;
    return m;
}
std::map<std::string, std::shared_ptr<const AnimationClip>>& Clips() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> m;
    return m;
}

// Gives "run" for "anim/clips/run.json". The size test keeps a file named just ".json" from ending
// up with an empty name.
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.size() > 5 && base.ends_with(".json")) base.resize(base.size() - 5);
    return base;
}

std::shared_ptr<const AnimationClip> LoadClipLocked(const std::string& contentPath) {
    if (auto it = Clips().find(contentPath); it != Clips().end()) return it->second;
    std::string text, error;
    std::shared_ptr<const AnimationClip> clip;
    if (!ReadTextFile(ContentPath(contentPath), text, error)) {
        clip = MakeStillClip(BaseName(contentPath));
    } else {
        ClipLoad load = ParseAnimationClip(text, BaseName(contentPath));
        error = load.error;
        clip = std::move(load.clip);
    }
    // One line serves both failures: error holds either the reason the file could not be read or
    // the one the parser gave.
    if (!error.empty()) LogError("anim: " + contentPath + ": " + error + "; the clip holds still");
    Clips()[contentPath] = clip;
    return clip;
}
}  // namespace

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(const std::string& contentPath) {
    std::lock_guard lock(LibraryMutex());
    return LoadClipLocked(contentPath);
}

// Holds the mutex through the whole load, so two threads asking for the same path cannot both
// parse it; the second waits and finds the cached result.
std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(const std::string& contentPath) {
    std::lock_guard lock(LibraryMutex());
    if (auto it = Controllers().find(contentPath); it != Controllers().end()) return it->second;
    const size_t slash = contentPath.find_last_of('/');
    // Keeps the trailing slash: "anim/soldier.json" gives "anim/", and its clip "run" is then
    // looked up as "anim/clips/run.json". A path without a slash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : contentPath.substr(0, slash + 1);
    std::string text, error;
    std::shared_ptr<const AnimatorController> controller;
    if (!ReadTextFile(ContentPath(contentPath), text, error)) {
        controller = AnimatorController::MakeFallback(BaseName(contentPath));
        LogError("anim: " + contentPath + ": " + error + "; the figure stands still");
    } else {
        // Calls LoadClipLocked directly, not Clip: the mutex is already held and is not recursive,
        // so locking it again on this thread would deadlock.
        ControllerLoad load = ParseAnimatorController(text, BaseName(contentPath), [&](const std::string& clip) {
            return LoadClipLocked(folder + "clips/" + clip + ".json");
        });
        // Must come before the move below, since the message asks load.controller whether it is
        // the fallback.
        for (const std::string& e : load.errors)
            LogError("anim: " + contentPath + ": " + e + (load.controller->isFallback ? "; the figure stands still" : ""));
        controller = std::move(load.controller);
    }
    Controllers()[contentPath] = controller;
    return controller;
}

// Drops the cache's own references. Controllers and clips still held elsewhere stay alive, but
// later requests read the files again and get new objects, so the two may differ.
void AnimationLibrary::Clear() {
    std::lock_guard lock(LibraryMutex());
    Controllers().clear();
    Clips().clear();
}

}  // namespace engine
