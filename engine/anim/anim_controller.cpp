/*
 * Reads animation controllers from JSON into states, tracks and keys, and computes a track's value
 * at a given time. Loading goes through a cache by path; on a miss the document is parsed level by
 * level, with a shared location record that each level fills in so that errors name the exact
 * place. Bad content throws ContentError, so evaluation can rely on tracks that have at least one
 * key, in time order, with equal value counts. Links between states are checked only once all
 * states are read.
 */
#include "engine/anim/anim_controller.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>

#include "engine/core/json_file.h"
#include "engine/core/load_context.h"
#include "engine/core/math.h"

namespace eng {

namespace {

using Json = nlohmann::json;

// The table is read both ways: name to property while parsing, property to name in
// animPropertyName.
struct PropertyInfo {
    const char* name;
    AnimProperty property;
};

constexpr PropertyInfo kProperties[] = {
    {"position", AnimProperty::Position},    {"position.x", AnimProperty::PositionX},
    {"position.y", AnimProperty::PositionY}, {"scale", AnimProperty::Scale},
    {"scale.x", AnimProperty::ScaleX},       {"scale.y", AnimProperty::ScaleY},
    {"rotation.z", AnimProperty::RotationZ}, {"alpha", AnimProperty::Alpha},
    {"color", AnimProperty::Color},          {"sprite", AnimProperty::Sprite},
    {"active", AnimProperty::Active},        {"groupAlpha", AnimProperty::GroupAlpha},
};

// Where in the file a message points: "state 'Idle', track 2 (Body rotation.z), keys[1]".
class Where {
public:
    explicit Where(const std::string& file) : file_(file) {}
    std::string file_;
    std::string state;
    std::string track;
    std::string detail;

    // Joins the parts that are set, for example "a.json: state 'Idle', track 2 (Body rotation.z),
    // keys[1]: time: must not be negative". It never returns, so callers go on without checking
    // again.
    [[noreturn]] void fail(const std::string& message) const {
        std::string s = file_ + ":";
        if (!state.empty()) s += " state '" + state + "'";
        if (!track.empty()) s += (state.empty() ? " " : ", ") + track;
        if (!detail.empty()) s += (state.empty() && track.empty() ? " " : ", ") + detail;
        throw ContentError(s + ": " + message);
    }
};

// Refuses a number that does not convert to a float, as well as values of another type.
float readNumber(const Json& j, const Where& w, const char* what) {
    if (!j.is_number()) w.fail(std::string(what) + ": expected a number");
    const auto f = jsonFloat(j);
    if (!f) w.fail(std::string(what) + ": number out of range");
    return *f;
}

// The track's property decides which field of the key is filled, so it must be set before any key
// is read.
void readValue(AnimTrack& track, AnimKey& key, const Json& j, const Where& w) {
    switch (track.property) {
        case AnimProperty::Sprite:
            if (!j.is_string()) w.fail("expected a sprite name");
            key.text = j.get<std::string>();
            return;
        case AnimProperty::Active:
            if (!j.is_boolean()) w.fail("expected true or false");
            key.flag = j.get<bool>();
            return;
        case AnimProperty::Position:
        case AnimProperty::Scale:
        case AnimProperty::Color: {
            int want;  // numbers per key, fixed by the first key of the track
            if (track.property == AnimProperty::Color) {
                want = 4;
                if (!j.is_array() || j.size() != 4) w.fail("expected [r, g, b, a]");
            } else if (j.is_number() && track.property == AnimProperty::Scale) {
                // Scale alone may be a plain number; it is kept as one value, not spread over the
                // axes.
                want = 1;
            } else {
                if (!j.is_array() || j.size() < 2 || j.size() > 3) {
                    w.fail(track.property == AnimProperty::Scale
                               ? "expected [x, y], [x, y, z] or a number"
                               : "expected [x, y] or [x, y, z]");
                }
                want = static_cast<int>(j.size());
            }
            // The address tells whether this is the first key, which sets the count. After a first
            // key of [1, 2], a key of [1, 2, 3] is refused; eval blends the same number of values
            // from both neighbours.
            if (&key != &track.keys.front() && want != track.dims)
                w.fail("every key of a track needs the same number of values");
            track.dims = want;
            if (want == 1) {
                key.v[0] = readNumber(j, w, "value");
            } else {
                for (int i = 0; i < want; ++i) key.v[i] = readNumber(j[i], w, "value");
            }
            return;
        }
        default:
            track.dims = 1;
            key.v[0] = readNumber(j, w, "value");
            return;
    }
}

// Reads property and ease before the keys, because the form of each key's value depends on the
// property.
AnimTrack parseTrack(const Json& j, Where& w) {
    AnimTrack t;
    if (!j.is_object()) w.fail("expected an object");
    for (auto& [k, v] : j.items()) {
        if (k != "path" && k != "property" && k != "keys" && k != "ease")
            w.fail("unknown field '" + k + "'");
    }
    if (j.contains("path") && !j["path"].is_null()) {
        if (!j["path"].is_string()) w.fail("path: expected a text");
        t.path = j["path"].get<std::string>();
        // A path of ".", a null and a missing path all end up as the empty string.
        if (t.path == ".") t.path.clear();
    }
    if (!j.contains("property") || !j["property"].is_string())
        w.fail(
            "property: expected one of position, position.x, position.y, scale, scale.x, "
            "scale.y, rotation.z, alpha, color, sprite, active");
    std::string prop = j["property"].get<std::string>();
    // Later messages name the path and property too. This appends, so the caller has to set the
    // track text afresh for each track.
    w.track += " (" + (t.path.empty() ? std::string(".") : t.path) + " " + prop + ")";
    auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                           [&](const PropertyInfo& p) { return prop == p.name; });
    if (it == std::end(kProperties)) w.fail("unknown property '" + prop + "'");
    t.property = it->property;

    if (j.contains("ease")) {
        const Json& e = j["ease"];
        if (!e.is_string()) w.fail("ease: expected linear, step or smooth");
        std::string s = e.get<std::string>();
        if (s == "linear") {
            t.ease = AnimEase::Linear;
        } else if (s == "step") {
            t.ease = AnimEase::Step;
        } else if (s == "smooth") {
            t.ease = AnimEase::Smooth;
        } else {
            w.fail("unknown ease '" + s + "' (linear, step or smooth)");
        }
    }
    // Names and flags cannot be blended. The ease in the file is still checked for spelling but
    // then replaced by Step, and 0 dims makes eval return the key as it is.
    if (t.property == AnimProperty::Sprite || t.property == AnimProperty::Active) {
        t.ease = AnimEase::Step;
        t.dims = 0;
    }

    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        w.fail("keys: expected a list of [time, value]");
    const Json& keys = j["keys"];
    t.keys.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        w.detail = "keys[" + std::to_string(i) + "]";
        const Json& k = keys[i];
        if (!k.is_array() || k.size() != 2) w.fail("expected [time, value]");
        AnimKey& key = t.keys.emplace_back();
        key.time = readNumber(k[0], w, "time");
        if (key.time < 0) w.fail("time: must not be negative");
        // Equal times are allowed and make a jump; going backwards is not, since eval finds its
        // key by binary search.
        if (i > 0 && key.time < t.keys[i - 1].time) w.fail("time: keys must be in time order");
        readValue(t, key, k[1], w);
    }
    // Otherwise an error found later in the state would still point at the last key.
    w.detail.clear();
    return t;
}

AnimState parseState(const std::string& name, const Json& j, Where& w) {
    AnimState s;
    s.name = name;
    if (!j.is_object()) w.fail("expected an object");
    for (auto& [k, v] : j.items()) {
        if (k != "length" && k != "loop" && k != "next" && k != "tracks")
            w.fail("unknown field '" + k + "'");
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) w.fail("loop: expected true or false");
        s.loop = j["loop"].get<bool>();
    }
    if (j.contains("next") && !j["next"].is_null()) {
        if (!j["next"].is_string()) w.fail("next: expected a state name or null");
        s.next = j["next"].get<std::string>();
    }
    if (j.contains("tracks")) {
        const Json& tr = j["tracks"];
        if (!tr.is_array()) w.fail("tracks: expected a list");
        for (size_t i = 0; i < tr.size(); ++i) {
            w.track = "track " + std::to_string(i);
            s.tracks.push_back(parseTrack(tr[i], w));
        }
        w.track.clear();
    }
    float lastKey = 0;
    // Each parsed track has at least one key and its last is the latest, so back() is enough.
    // Tracks ending at 0.5 and 1.2 give a length of 1.2, unless the file sets its own.
    for (auto& t : s.tracks) lastKey = std::max(lastKey, t.keys.back().time);
    s.length = lastKey;
    if (j.contains("length")) {
        s.length = readNumber(j["length"], w, "length");
        if (s.length < 0) w.fail("length: must not be negative");
    }
    // A looping state whose keys all sit at time 0 needs an explicit length, as the derived one
    // would be 0.
    if (s.loop && s.length <= 0) w.fail("a looping state needs a length above 0");
    return s;
}

}  // namespace

// Clamps first, so times outside the span give the end values. Smooth turns 0.25 into 0.15625.
// Step gives 0 even at 1: the change comes when eval moves on to the next key.
float animEase(AnimEase ease, float u) {
    u = clamp01(u);
    switch (ease) {
        case AnimEase::Step:
            return 0;
        case AnimEase::Smooth:
            return u * u * (3 - 2 * u);
        case AnimEase::Linear:
        default:
            return u;
    }
}

// Needs at least one key, which parsing guarantees. With linear keys 10 at time 0 and 20 at time
// 2, t = 0.5 gives u = 0.25 and the value 12.5.
AnimValue AnimTrack::eval(float t) const {
    AnimValue out;
    out.dims = dims;
    // The last key at or before t (keys with equal times: the later one wins, so a pair of
    // keys at one time makes a jump).
    auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float time, const AnimKey& k) { return time < k.time; });
    // Before the first key there is no earlier one, so the first key's value holds.
    const AnimKey& a = after == keys.begin() ? keys.front() : *(after - 1);
    out.text = a.text;
    out.flag = a.flag;
    out.v = a.v;
    // Nothing to blend outside the range of the keys or for names and flags; past the end the last
    // key's value holds.
    if (after == keys.begin() || after == keys.end() || dims == 0) return out;
    const AnimKey& b = *after;
    float span = b.time - a.time;
    float u = animEase(ease, span > 0 ? (t - a.time) / span : 1.0f);
    // Components beyond dims keep the values copied from the earlier key.
    for (int i = 0; i < dims; ++i) out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * u;
    return out;
}

const char* animPropertyName(AnimProperty p) {
    for (auto& info : kProperties)
        if (info.property == p) return info.name;
    return "?";
}

AnimController AnimController::parse(const Json& doc, const std::string& file) {
    AnimController c;
    c.file = file;
    Where w(file);
    if (!doc.is_object()) w.fail("expected an object with \"states\"");
    for (auto& [k, v] : doc.items()) {
        if (k != "states" && k != "entry") w.fail("unknown field '" + k + "'");
    }
    if (!doc.contains("states") || !doc["states"].is_object())
        w.fail("states: expected an object of named states");
    for (auto& [name, j] : doc["states"].items()) {
        w.state = name;
        c.states.emplace(name, parseState(name, j, w));
    }
    w.state.clear();
    // Runs after all states are read, so a state may name one that comes later in the file, or
    // itself.
    for (auto& [name, s] : c.states) {
        if (!s.next.empty() && !c.find(s.next)) {
            w.state = name;
            w.fail("next: no state named '" + s.next + "'");
        }
    }
    // The entry is optional; when it is missing or null, the field keeps its default.
    if (doc.contains("entry") && !doc["entry"].is_null()) {
        if (!doc["entry"].is_string()) w.fail("entry: expected a state name");
        c.entry = doc["entry"].get<std::string>();
        if (!c.find(c.entry)) w.fail("entry: no state named '" + c.entry + "'");
    }
    return c;
}

// Returns one shared, read-only controller per path. A file changed on disk after its first load
// is not read again, because entries are never dropped.
std::shared_ptr<const AnimController> AnimController::load(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const AnimController>, std::less<>> cache;
    // Held while the file is read, so two threads asking for the same path parse it once; requests
    // for other paths wait as well.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(path); it != cache.end()) return it->second;

    const Json doc = readJsonFile(path, /*comments=*/false);
    // If reading or parsing throws, nothing has been cached, and the next call tries the file
    // again.
    auto c = std::make_shared<const AnimController>(parse(doc, path));
    cache.emplace(path, c);
    return c;
}

// "content" and "Hero" give "content/anim/Hero.json". The cache compares this text exactly, so
// another spelling of the same path loads a second copy.
std::string AnimController::pathFor(const std::string& contentDir, std::string_view name) {
    return contentDir + "/anim/" + std::string(name) + ".json";
}

}  // namespace eng
