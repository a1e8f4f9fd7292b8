/*
 * Writes a replay's text into a link and reads it back. Writing packs, encodes and appends the
 * result to the base address after a version number; reading undoes these steps in reverse, with a
 * check before each one. Failures inside the decoder and the unpacker come back as values and are
 * turned here into LinkError messages meant for a player. The parsing works on views into the
 * caller's link, which must stay alive during the call.
 */
#include "game/share/share_link.h"

#include "game/share/base64url.h"
#include "game/share/packed_text.h"

namespace game::share {

namespace {

constexpr std::string_view kKey = "run=";

// A comma goes in wherever a multiple of three digits remains: 1048576 gets one before its second
// and fifth digits and becomes 1,048,576.
std::string withCommas(size_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// It never returns, and the checks below rely on that: code after a refusal may assume the
// condition held, and the switch cases need no break.
[[noreturn]] void refuse(const std::string& why) { throw LinkError("shared link: " + why); }

bool webAddress(std::string_view s) {
    for (std::string_view scheme : {"https://", "http://"})
        if (s.size() > scheme.size() && s.substr(0, scheme.size()) == scheme) {
            // A host must follow; no spaces or control characters anywhere.
            if (s[scheme.size()] == '/') return false;
            for (char c : s)
                if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
            return true;
        }
    return false;
}

// Where the run starts in the link: after "#run=" (or "run=" at the very start).
size_t runStart(std::string_view link) {
    if (link.substr(0, kKey.size()) == kKey) return 0;
    // Only the first '#' is considered. If it is the last character, the substring after it is
    // empty and simply does not match.
    const size_t hash = link.find('#');
    if (hash == std::string_view::npos) return std::string_view::npos;
    if (link.substr(hash + 1, kKey.size()) != kKey) return std::string_view::npos;
    return hash + 1;
}

}  // namespace

std::string makeLink(std::string_view base, std::string_view replayText) {
    const size_t hash = base.find('#');
    // Without a '#' the position is npos, and the whole base is taken.
    std::string link(base.substr(0, hash));
    link += '#';
    link += kKey;
    link += std::to_string(kLinkVersion);
    link += '.';
    link += base64url::encode(packed_text::pack(replayText));
    return link;
}

// A setting that fails the test does not end the search: the page address is tried next, and the
// placeholder last. The placeholder makes sure a base is always returned.
std::string baseAddress(std::string_view setting, std::string_view pageAddress,
                        std::string* problem) {
    if (!setting.empty()) {
        if (webAddress(setting)) return std::string(setting);
        if (problem)
            *problem = "the setting share.base_url is not an http or https address; links "
                       "start with the default address instead";
    }
    if (!pageAddress.empty() && webAddress(pageAddress))
        return std::string(pageAddress.substr(0, pageAddress.find('#')));
    return std::string(kPlaceholderBase);
}

bool looksLikeLink(std::string_view text) {
    // A web address without a run also counts as a link, so the player gets a refusal about the
    // link rather than about a missing file.
    return runStart(text) != std::string_view::npos || webAddress(text);
}

std::string replayTextOf(std::string_view link) {
    if (link.size() > kMaxLinkChars)
        refuse("too long to be a run (" + withCommas(link.size()) +
               " characters; a shared run takes at most " + withCommas(kMaxLinkChars) + ")");
    const size_t start = runStart(link);
    if (start == std::string_view::npos) refuse("it holds no run (no #run= in it)");
    std::string_view rest = link.substr(start + kKey.size());
    const size_t dot = rest.find('.');
    const std::string_view version = rest.substr(0, dot);
    // The limit of nine digits keeps the conversion below from overflowing: 999,999,999 still fits
    // a 32-bit int.
    const bool digits = !version.empty() && version.size() <= 9 &&
                        version.find_first_not_of("0123456789") == std::string_view::npos;
    if (dot == std::string_view::npos || !digits)
        refuse("damaged (no link version before its run)");
    if (std::stoi(std::string(version)) != kLinkVersion)
        refuse("a link of another kind (version " + std::string(version) +
               "); this game reads version " + std::to_string(kLinkVersion) + " links");
    const std::string_view payload = rest.substr(dot + 1);
    // Both views look into the same characters, so the difference is the payload's index in the
    // link. In "#run=1.ab*" it is 7; the fault at 2 is reported as position 7 + 2 + 1 = 10,
    // counted from one.
    const size_t offset = size_t(payload.data() - link.data());
    const base64url::Decoded d = base64url::decode(payload);
    if (d.error) {
        using K = base64url::DecodeError::Kind;
        switch (d.error->kind) {
            case K::BadCharacter:
                refuse("damaged (a character no link of a run holds, at position " +
                       withCommas(offset + d.error->position + 1) + ")");
            case K::CutShort: refuse("cut short (it ends in the middle of its run)");
            case K::NotCanonical: refuse("changed or damaged (its last character)");
        }
    }
    // An empty payload decodes without error; caught here, it gets its own message instead of
    // being reported as damaged by the unpacker.
    if (d.bytes.empty()) refuse("it holds no run (nothing after #run=1.)");
    packed_text::Unpacked u = packed_text::unpack(d.bytes, kMaxUnpackedBytes);
    if (u.fault) {
        using F = packed_text::Unpacked::Fault;
        switch (*u.fault) {
            case F::TooLarge:
                refuse("it unpacks to more than " + std::to_string(kMaxUnpackedBytes >> 20) +
                       " MB, more than any run takes; refused unread");
            case F::Trailing: refuse("changed or damaged (something after its packed run)");
            case F::Damaged: refuse("changed, damaged or cut short (its packed run does not unpack)");
        }
    }
    // The text is a member, not a local variable, so without the move it would be copied on
    // return.
    return std::move(u.text);
}

}  // namespace game::share
