/*
 * Turns a GET and its options into six strings and back, and a Response into one block of bytes
 * and back. The game calls arguments and readAnswer, the helper readArguments and answer, so each
 * pair must change together. Both readers are strict: a missing, extra or malformed piece rejects
 * the whole message instead of falling back to a default.
 */
#include "engine/net/fetch_wire.h"

#include <charconv>

namespace eng::net::wire {
namespace {

constexpr std::string_view kMagic = "roofhop-fetch 1 ";

template <typename T>
bool whole(std::string_view text, T& out) {
    // from_chars stops at the first character that does not fit, so the end is checked too: "20ms"
    // writes 20 into `out` and still gives false.
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The next word of `text` up to a space (taken off `text`).
std::string_view word(std::string_view& text) {
    const size_t space = text.find(' ');
    const std::string_view w = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    return w;
}

}  // namespace

std::vector<std::string> arguments(const std::string& url, const GetOptions& o) {
    return {url,
            std::to_string(o.timeoutMs),
            std::to_string(o.connectTimeoutMs),
            std::to_string(o.maxBodyBytes),
            std::to_string(o.maxRedirects),
            o.loopbackOnly ? "loopback-only" : "any-host"};
}

// On false, `url` and `o` may already be partly overwritten. The offline, settle and recorded
// options are not carried across and keep the values `o` came with.
bool readArguments(const std::vector<std::string>& args, std::string& url, GetOptions& o) {
    if (args.size() != 6 || args[0].empty()) return false;
    url = args[0];
    if (!whole(args[1], o.timeoutMs) || !whole(args[2], o.connectTimeoutMs) ||
        !whole(args[3], o.maxBodyBytes) || !whole(args[4], o.maxRedirects))
        return false;
    if (o.timeoutMs <= 0 || o.connectTimeoutMs <= 0 || o.maxRedirects < 0) return false;
    if (args[5] != "loopback-only" && args[5] != "any-host") return false;
    o.loopbackOnly = args[5] == "loopback-only";
    return true;
}

std::string answer(const Response& r) {
    std::string error;
    // The cut at 1000 bytes keeps both head lines within the room the game allows beside the body;
    // a newline inside the error would end its line early, so control bytes become '?'.
    for (char c : r.error.substr(0, 1000))
        error += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    std::string out(kMagic);
    out += outcomeName(r.outcome);
    out += ' ' + std::to_string(r.status) + ' ' + std::to_string(r.body.size()) + '\n';
    out += error + '\n';
    out += r.body;
    return out;
}

std::optional<Response> readAnswer(std::string_view text, size_t maxBody) {
    if (sent(text)) text.remove_prefix(kSent.size());
    if (!text.starts_with(kMagic)) return std::nullopt;
    text.remove_prefix(kMagic.size());
    const size_t headEnd = text.find('\n');
    if (headEnd == std::string_view::npos) return std::nullopt;
    std::string_view head = text.substr(0, headEnd);
    text.remove_prefix(headEnd + 1);
    const auto outcome = outcomeNamed(word(head));
    Response r;
    size_t bodyBytes = 0;
    // The words are taken off left to right, so the order of these tests is the order in the line;
    // anything left in `head` afterwards means a word too many.
    if (!outcome || !whole(word(head), r.status) || !whole(word(head), bodyBytes) || !head.empty())
        return std::nullopt;
    const size_t errorEnd = text.find('\n');
    if (errorEnd == std::string_view::npos || bodyBytes > maxBody) return std::nullopt;
    r.outcome = *outcome;
    r.error = std::string(text.substr(0, errorEnd));
    text.remove_prefix(errorEnd + 1);
    // The body is measured, not searched, so it may hold newlines of its own.
    if (text.size() != bodyBytes) return std::nullopt;  // cut short, or more than it said
    r.body = std::string(text);
    return r;
}

}  // namespace eng::net::wire
