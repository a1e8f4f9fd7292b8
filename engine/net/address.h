#pragma once
// Web addresses as the game checks them before a request leaves it: the scheme and the host,
// and whether a host is this machine. The helper program that makes the request checks the
// address again with libcurl's own parser, the one its transfer uses, and every connection
// it opens (see curl_get.h).
#include <optional>
#include <string>
#include <string_view>

namespace eng::net {

struct Address {
    std::string scheme;  // lower case
    std::string host;    // without user, port or brackets' contents changed ("[::1]")
};

// The scheme and host of an absolute address ("scheme://[user@]host[:port][/...]"); nullopt
// when it has no scheme, no "//" or no host.
std::optional<Address> readAddress(std::string_view url);

// 127.0.0.0/8, "localhost" and "[::1]".
bool loopbackHost(std::string_view host);

// Why the address may not be fetched ("" when it may): not a web address, a scheme other
// than http/https, or a host off this machine when only this machine may be reached.
std::string refusal(std::string_view url, bool loopbackOnly);

}  // namespace eng::net
