#pragma once
// Base64 with the URL's alphabet (A-Z a-z 0-9 - _) and no padding: bytes written into the
// fragment of a link survive being pasted, shared and clicked.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::base64url {

std::string encode(const std::vector<uint8_t>& bytes);

// Why a text is not base64url: where the first fault is, and what it is.
struct DecodeError {
    enum class Kind {
        BadCharacter,  // a character outside the alphabet (padding '=' included)
        CutShort,      // a last group of one character, which holds no whole byte
        NotCanonical,  // the last character's unused bits are set: it was changed
    } kind;
    size_t position = 0;  // of the character at fault
};

// Strict: exactly the text encode() writes for some bytes, nothing else. Either the bytes or
// the error.
struct Decoded {
    std::vector<uint8_t> bytes;
    std::optional<DecodeError> error;
};
Decoded decode(std::string_view text);

}  // namespace game::base64url
