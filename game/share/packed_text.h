#pragma once
// Text packed with zlib (deflate in the zlib wrapper, whose Adler-32 check finds damage) and
// unpacked with a bound on its size: unpacking stops as soon as the output would pass the
// bound, so a small packed input that unpacks to gigabytes costs no more than the bound.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::packed_text {

std::vector<uint8_t> pack(std::string_view text);

struct Unpacked {
    enum class Fault {
        Damaged,   // not a zlib stream, or one whose check does not hold, or cut short
        Trailing,  // bytes after the end of the stream
        TooLarge,  // it unpacks to more than the bound
    };
    std::string text;
    std::optional<Fault> fault;
};
Unpacked unpack(const std::vector<uint8_t>& bytes, size_t maxBytes);

}  // namespace game::packed_text
