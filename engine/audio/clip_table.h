#pragma once
// The clip table of a content folder: sound/clips.json names every sound clip there, each with
// a line on what it is played for, as
//
//   {"clips": [{"name": "chime", "for": "a door opening"}, ...]}
//
// and each clip is made from its recipe, sound/NAME.json (synth.h). The table is what the sound
// system knows: a clip it does not list is unknown. Reading it checks it whole, and every fault
// is a ContentError naming the file: a missing or broken table, an entry that is not a name and
// a line, a name that is not a plain clip name or comes twice, a clip without its recipe, and a
// recipe in the folder that the table does not list. A content folder with no sound folder has
// no clips and needs no table.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ClipTable {
    std::vector<std::string> names;  // sorted

    // Reads contentDir/sound/clips.json. Throws ContentError.
    static ClipTable read(const std::string& contentDir);
    bool has(std::string_view name) const;

    // A clip name: 1 to 64 letters, digits, '_' or '-'.
    static bool validName(std::string_view name);
    // The table's file name within the sound folder.
    static constexpr std::string_view kFile = "clips.json";
    // More entries than any game has clips: a longer table is not one of ours.
    static constexpr size_t kMaxClips = 1024;
};

// The clips of contentDir's table, sorted. Throws ContentError as ClipTable::read.
std::vector<std::string> listClips(const std::string& contentDir);

}  // namespace eng
