/*
 * Splits an address into scheme and host by hand and judges it by those two. refusal reads the
 * address first, then tests the scheme and last the host, and gives the first reason that applies.
 * It works on the text alone and looks up no names.
 */
#include "engine/net/address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace eng::net {

std::optional<Address> readAddress(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || url.substr(colon + 1, 2) != "//")
        return std::nullopt;
    Address a;
    for (char c : url.substr(0, colon)) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!ok) return std::nullopt;
        a.scheme += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    std::string_view authority = url.substr(colon + 3);
    // Cut before the search for '@', so that one in the path or query is not taken for the end of
    // the user part.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The last '@' counts: a@b@c has the host c.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // A bracketed IPv6 host contains colons, so it must be taken whole before any port is cut off.
    // The brackets stay, as loopbackHost compares with them.
    if (host.starts_with('[')) {
        const size_t close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return std::nullopt;
    a.host = std::string(host);
    return a;
}

bool loopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    in_addr a{};
    const std::string h(host);
    return ::inet_pton(AF_INET, h.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

std::string refusal(std::string_view url, bool loopbackOnly) {
    const auto a = readAddress(url);
    if (!a) return "not a valid web address";
    if (a->scheme != "http" && a->scheme != "https")
        return "only http and https addresses are fetched";
    if (loopbackOnly && !loopbackHost(a->host))
        return "only this machine may be reached (net.loopback_only)";
    return {};
}

}  // namespace eng::net
