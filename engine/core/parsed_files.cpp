#include "engine/core/parsed_files.h"

#include <sys/stat.h>

#include "engine/core/json_file.h"

namespace eng {

namespace {
ParsedFiles::Doc readDoc(const std::string& path) {
    return std::make_shared<const nlohmann::json>(readJsonFile(path));
}
}  // namespace

FileStamp FileStamp::of(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.changedNs = (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    s.modifiedNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.regular = S_ISREG(st.st_mode);
    return s;
}

ParsedFiles::~ParsedFiles() {
    for (auto& [_, p] : pending_)
        if (p.doc.valid()) p.doc.wait();
}

void ParsedFiles::prefetch(const std::string& path) {
    if (files_.count(path) || pending_.count(path)) return;
    const FileStamp stamp = FileStamp::of(path);
    if (!stamp.regular) return;  // get() refuses it, with the reason, when it is asked for
    ++parses_;
    pending_[path] = Pending{stamp, offframe::start([path] { return readDoc(path); })};
}

ParsedFiles::Doc ParsedFiles::get(const std::string& path) {
    const FileStamp now = FileStamp::of(path);
    if (auto p = pending_.find(path); p != pending_.end()) {
        Pending pending = std::move(p->second);
        pending_.erase(p);
        Doc doc;
        try {
            doc = pending.doc.get();
        } catch (const std::exception&) {
            doc = nullptr;  // read again below: the error comes from the file as it is now
        }
        // Taken only when the file is still the one that was read.
        if (doc && now.regular && pending.stamp == now) return keep(path, now, doc);
    }
    if (auto it = files_.find(path); it != files_.end()) {
        if (now.regular && it->second.stamp == now) return served(it->second);
        files_.erase(it);  // changed or gone: read again, and refused by name if broken
    }
    ++parses_;
    Doc doc = readDoc(path);
    // Kept only when the file did not change while it was read.
    if (now.regular && FileStamp::of(path) == now) return keep(path, now, doc);
    return doc;
}

ParsedFiles::Doc ParsedFiles::keep(const std::string& path, const FileStamp& stamp, Doc doc) {
    Entry e{stamp, doc, {}, {}};
    if (compact_) {
        e.packed = nlohmann::json::to_msgpack(*doc);
        e.live = doc;
        e.doc = nullptr;
    }
    files_[path] = std::move(e);
    return doc;
}

ParsedFiles::Doc ParsedFiles::served(Entry& e) {
    if (e.doc) return e.doc;
    if (Doc live = e.live.lock()) return live;
    Doc doc = std::make_shared<const nlohmann::json>(nlohmann::json::from_msgpack(e.packed));
    e.live = doc;
    return doc;
}

size_t ParsedFiles::packedBytes() const {
    size_t n = 0;
    for (const auto& [_, e] : files_) n += e.packed.size();
    return n;
}

}  // namespace eng
