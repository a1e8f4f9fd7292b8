#pragma once
// Animation controllers: the named states of content/anim/NAME.json, each a clip of keyframe
// tracks. A controller is plain data, parsed once per file and shared by every animator that
// names it.
//
// File format:
//   {"entry": "Idle",
//    "states": {"Idle": {"length": 1.0, "loop": true, "next": null,
//                        "tracks": [{"path": "Body", "property": "rotation.z",
//                                    "keys": [[0, 0], [0.5, 10], [1, 0]],
//                                    "ease": "linear"}]}}}
// "length" defaults to the time of the last key; "loop" to false; "next" (a state played
// when a non-looping state ends) to none; "ease" ("linear", "step" or "smooth") to linear.
// Sprite and active tracks always step.
#include <array>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimProperty {
    Position,  // [x, y] (z kept) or [x, y, z]
    PositionX,
    PositionY,
    Scale,  // [x, y] (z kept) or a number for both x and y
    ScaleX,
    ScaleY,
    RotationZ,  // degrees
    Alpha,      // alpha of every Animatable component on the target
    Color,      // [r, g, b, a] of every Animatable component on the target
    Sprite,     // sprite name shown by every Animatable component on the target
    Active,     // the target's active flag
    GroupAlpha,  // alpha of the target's group (a panel), multiplying all under it
};

enum class AnimEase { Linear, Step, Smooth };

struct AnimKey {
    float time = 0;
    std::array<float, 4> v{};  // numeric values (dims() of them)
    std::string text;          // sprite name
    bool flag = false;         // active
};

// The value of a track at one moment.
struct AnimValue {
    std::array<float, 4> v{};
    int dims = 0;  // 1 for a number, 2 or 3 for a vector, 4 for a colour; 0 for text/flag
    std::string_view text;
    bool flag = false;
};

struct AnimTrack {
    std::string path;  // child path from the animator's object; "" is the object itself
    AnimProperty property = AnimProperty::PositionX;
    AnimEase ease = AnimEase::Linear;
    int dims = 1;  // numbers per key (0 for sprite and active tracks)
    std::vector<AnimKey> keys;

    // Value at time t: the first key before it, the last key after it.
    AnimValue eval(float t) const;
};

struct AnimState {
    std::string name;
    float length = 0;
    bool loop = false;
    std::string next;  // empty: hold the last frame
    std::vector<AnimTrack> tracks;
};

struct AnimController {
    std::string file;   // where it came from, for messages
    std::string entry;  // empty: nothing plays until asked
    std::map<std::string, AnimState, std::less<>> states;

    const AnimState* find(std::string_view name) const {
        auto it = states.find(name);
        return it == states.end() ? nullptr : &it->second;
    }

    // Checks and converts a controller document; errors (eng::ContentError) name the file,
    // the state and the track.
    static AnimController parse(const nlohmann::json& doc, const std::string& file);
    // Reads and parses a file once; later calls with the same path share the result.
    static std::shared_ptr<const AnimController> load(const std::string& path);
    // <contentDir>/anim/NAME.json
    static std::string pathFor(const std::string& contentDir, std::string_view name);
};

const char* animPropertyName(AnimProperty p);

// Eases a fraction between two keys.
float animEase(AnimEase ease, float u);

}  // namespace eng
