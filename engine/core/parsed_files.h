#pragma once
// Content files kept in their parsed form: a file is read and parsed on first use and the
// parsed tree is handed out again on later uses, so reloading a scene does not parse its
// file again. A file is read again when it changed on disk (its size, its times of change
// or its identity differ), so an edited or replaced file is never served stale, and a file
// that has become broken is refused by name as on its first read.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/off_frame.h"

namespace eng {

// What tells one version of a file from another without reading it.
struct FileStamp {
    unsigned long long device = 0, inode = 0;
    long long size = -1, changedNs = 0, modifiedNs = 0;
    bool regular = false;
    bool operator==(const FileStamp&) const = default;
    static FileStamp of(const std::string& path);  // size -1 when it cannot be looked at
};

class ParsedFiles {
public:
    using Doc = std::shared_ptr<const nlohmann::json>;
    ParsedFiles() = default;
    ParsedFiles(const ParsedFiles&) = delete;
    ParsedFiles& operator=(const ParsedFiles&) = delete;
    ~ParsedFiles();  // waits for reads still running

    // The parsed tree of PATH (readJsonFile's checks and errors). The tree is shared and
    // read-only: loads build from it and never change it; a caller may keep its pointer
    // beyond a later re-read of the file.
    Doc get(const std::string& path);
    // Starts reading and parsing PATH off the frame (offframe::start), so that a later get()
    // finds it done (or waits only for the rest). Does nothing when PATH is kept or already asked for.
    void prefetch(const std::string& path);
    // Reads and parses started so far (a use served from memory does not count).
    int parses() const { return parses_; }

    // Compact: a kept file waits for its next use as packed bytes (MessagePack, about a
    // tenth of the tree's memory) rather than as a tree. A use gets the tree that is still
    // in use elsewhere, if any, else one unpacked from the bytes (faster than parsing the
    // text, and the same tree). For the window, where memory counts more than the few
    // milliseconds a reload spends unpacking.
    void setCompact(bool on) { compact_ = on; }
    // Bytes held by kept files between uses (trees counted as unknown: 0), for tests.
    size_t packedBytes() const;

private:
    struct Entry {
        FileStamp stamp;
        Doc doc;                               // the tree (not compact)
        std::weak_ptr<const nlohmann::json> live;  // compact: the tree while in use
        std::vector<std::uint8_t> packed;          // compact: the tree as bytes
    };
    // Keeps a freshly read tree and hands it out.
    Doc keep(const std::string& path, const FileStamp& stamp, Doc doc);
    // The kept tree of an entry, unpacked when nobody holds it.
    static Doc served(Entry& e);
    struct Pending {
        FileStamp stamp;
        offframe::Result<Doc> doc;
    };
    std::map<std::string, Entry, std::less<>> files_;
    std::map<std::string, Pending, std::less<>> pending_;
    int parses_ = 0;
    bool compact_ = false;
};

}  // namespace eng
