// Fuzzes the reading of backups. The input is taken as a backup code (and, in turn, as the
// bytes packed after "roofhop-backup-1."): any text is refused in one line starting
// "backup: ", or reads as progress the game makes, which backs up again to the same
// progress and restores into a store holding exactly it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/pref_store.h"
#include "game/backup/backup_code.h"
#include "game/backup/progress_keys.h"
#include "game/share/base64url.h"

namespace {

void readOne(std::string_view code) {
    const game::backup::Decoded d = game::backup::decode(code);
    if (!d.progress) {
        if (d.error.rfind("backup: ", 0) != 0 || d.error.find('\n') != std::string::npos) std::abort();
        return;
    }
    for (const auto& [key, value] : d.progress->values) {
        const game::backup::ProgressKey* k = game::backup::progressKey(key);
        if (!k || !game::backup::makes(*k, value)) std::abort();
    }
    const game::backup::Decoded again = game::backup::decode(game::backup::encode(*d.progress));
    if (!again.progress || !(*again.progress == *d.progress)) std::abort();
    auto store = eng::PrefStore::open("");
    game::backup::restore(*d.progress, *store);
    if (!(game::backup::capture(*store) == *d.progress)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readOne(std::string_view(reinterpret_cast<const char*>(data), size));
    readOne("roofhop-backup-1." + game::base64url::encode(std::vector<uint8_t>(data, data + size)));
    return 0;
}
