#pragma once
// Backup codes of hand-made texts, for tests of what a reader refuses: the text packed and
// written as a version-1 code, with the check of its lines added or not.
#include <zlib.h>

#include <cstdio>
#include <string>

#include "game/share/base64url.h"
#include "game/share/packed_text.h"

namespace backup_codes {

inline std::string codeOfBody(std::string body, bool withCheck = true) {
    if (withCheck) {
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08lx",
                      crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
        body += std::string("check ") + crc + "\n";
    }
    return "roofhop-backup-1." + game::base64url::encode(game::packed_text::pack(body));
}

}  // namespace backup_codes
