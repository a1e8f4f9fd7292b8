#pragma once
// A run shared as a link: the replay's text packed with zlib and written in base64url into
// the link's fragment, after a base address (the setting share.base_url):
//
//   https://roofhop.example/play/#run=1.eNqVVE1v2zAMvfdXCL4V...
//
// The fragment never reaches a web server: the run goes from one player to the other
// without anyone in between reading it. The "1" is the link's own version; the replay inside
// carries the game's version and its checksum, and says nothing a verification does not
// check again.
//
// Reading a link bounds its work before doing it: a link longer than kMaxLinkChars is
// refused unread, and unpacking stops at kMaxUnpackedBytes.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game::share {

constexpr int kLinkVersion = 1;
// Far more than a four-hour run takes (a five-minute run is a few kilobytes).
constexpr size_t kMaxLinkChars = size_t(1) << 20;
constexpr size_t kMaxUnpackedBytes = size_t(8) << 20;
// The base address of a link when the setting is empty and the game is not served from a
// page of its own (the desktop).
inline constexpr std::string_view kPlaceholderBase = "https://roofhop.example/play/";

// A link that cannot be read; the message is one line starting "shared link: ".
class LinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The link of a replay's text after a base address (anything after a '#' in it is dropped).
std::string makeLink(std::string_view base, std::string_view replayText);

// The base address links are made with: the setting share.base_url when it is an http or
// https address; when it is empty, the page the game is served from (`pageAddress`, empty on
// the desktop), else the placeholder. A setting that is not a web address is not used
// (`problem` says why, when given).
std::string baseAddress(std::string_view setting, std::string_view pageAddress,
                        std::string* problem = nullptr);

// The text is meant as a link (or a link's fragment) rather than a file name.
bool looksLikeLink(std::string_view text);

// The replay text a link holds, unchecked beyond the packing: the caller parses and
// verifies it as any replay. Throws LinkError.
std::string replayTextOf(std::string_view link);

}  // namespace game::share
