/*
 * Turns bytes into unpadded URL-safe text and back. Encoding takes three bytes at a time and
 * handles a shorter tail by itself; decoding streams six bits per character through an
 * accumulator. Both use the same alphabet, the reverse table being derived from it at compile
 * time, so the two directions cannot drift apart.
 */
#include "game/share/base64url.h"

#include <array>

namespace game::base64url {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::array<int8_t, 256> reverseTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr std::array<int8_t, 256> kReverse = reverseTable();

}  // namespace

std::string encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    // This is the exact output length: 1, 2 and 3 bytes give 2, 3 and 4 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        const uint32_t v = uint32_t(bytes[i]) << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
    } else if (rest == 2) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
    }
    return out;
}

Decoded decode(std::string_view text) {
    Decoded d;
    // Tested before the characters are looked at, so a text of such a length reports CutShort even
    // if it also holds a bad character.
    if (text.size() % 4 == 1) {
        d.error = DecodeError{DecodeError::Kind::CutShort, text.size() - 1};
        return d;
    }
    d.bytes.reserve(text.size() / 4 * 3 + 2);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int8_t v = kReverse[static_cast<unsigned char>(text[i])];
        if (v < 0) {
            d.bytes.clear();
            d.error = DecodeError{DecodeError::Kind::BadCharacter, i};
            return d;
        }
        // At most 12 bits are ever pending here, so the mask drops only bits already written out
        // as bytes.
        acc = (acc << 6 | uint32_t(v)) & 0xffffff;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            d.bytes.push_back(uint8_t(acc >> bits));
        }
    }
    // The bits left over after the last whole byte are zero in what encode() writes; a last
    // character with them set decodes to the same bytes, so it would hide a change.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
        d.bytes.clear();
        d.error = DecodeError{DecodeError::Kind::NotCanonical, text.size() - 1};
    }
    return d;
}

}  // namespace game::base64url
