/*
 * Compresses a text in one call and unpacks it in bounded steps. Failures of zlib itself throw,
 * while bad input to unpack() comes back as a fault with the text emptied, so a caller never
 * receives a partial text.
 */
#include "game/share/packed_text.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace game::packed_text {

std::vector<uint8_t> pack(std::string_view text) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start a deflate stream");
    // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can
    // complete the stream; the buffer is cut to the real size afterwards.
    std::vector<uint8_t> out(deflateBound(&z, uLong(text.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("zlib could not pack the text");
    return out;
}

Unpacked unpack(const std::vector<uint8_t>& bytes, size_t maxBytes) {
    Unpacked u;
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK) throw std::runtime_error("zlib cannot start an inflate stream");
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = uInt(bytes.size());
    // The output grows in steps, never past the bound plus one byte: one byte more than the
    // bound is enough to know the text is too large.
    constexpr size_t kStep = 64 << 10;
    int rc = Z_OK;
    while (rc == Z_OK) {
        const size_t have = u.text.size();
        // With a bound of 100,000 and full steps, the room is 65,536, then 34,465, then 0, which
        // ends the loop with one byte too many in hand.
        const size_t room = std::min(kStep, maxBytes + 1 - have);
        if (room == 0) break;
        u.text.resize(have + room);
        z.next_out = reinterpret_cast<Bytef*>(u.text.data() + have);
        z.avail_out = uInt(room);
        rc = inflate(&z, Z_NO_FLUSH);
        // Removes the part of this step that inflate left unfilled, so the text's size is the true
        // count for the next pass.
        u.text.resize(have + room - z.avail_out);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // the input ended mid-stream
    }
    const bool ended = rc == Z_STREAM_END;
    const bool trailing = ended && z.avail_in != 0;
    inflateEnd(&z);
    // Size is judged first because stopping at the bound also leaves the stream unended, which
    // would otherwise be reported as damage.
    if (u.text.size() > maxBytes) {
        u.fault = Unpacked::Fault::TooLarge;
    } else if (!ended) {
        u.fault = Unpacked::Fault::Damaged;
    } else if (trailing) {
        u.fault = Unpacked::Fault::Trailing;
    }
    if (u.fault) u.text.clear();
    return u;
}

}  // namespace game::packed_text
