// roofhop-fetch: the game's web requests are made here, one per run of this program, so that
// libcurl and its TLS stack (some 8 MB resident once loaded) never come into the game's own
// memory. The game starts it with the request as arguments (engine/net/fetch_wire.h) and
// reads the answer from its standard output; a cancelled request is ended by killing it.
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/net/curl_get.h"
#include "engine/net/fetch_wire.h"

int main(int argc, char** argv) {
    // Nothing the game had open is this program's business.
    ::close_range(3, ~0U, 0);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string url;
    eng::net::GetOptions options;
    eng::net::Response r;
    if (!eng::net::wire::readArguments(args, url, options)) {
        r = {eng::net::Outcome::Failed, 0, {}, "the web helper was started without a request"};
    } else if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        r = {eng::net::Outcome::Failed, 0, {}, "libcurl cannot start"};
    } else {
        const std::string why = eng::net::curlRefusal(url, options);
        // The game may give up on the answer at any moment, but it lets a request that has
        // not yet gone out be sent first: it is told here when it has.
        const auto sent = [] {
            std::fwrite(eng::net::wire::kSent.data(), 1, eng::net::wire::kSent.size(), stdout);
            std::fflush(stdout);
        };
        r = why.empty() ? eng::net::curlGet(url, options, sent)
                        : eng::net::Response{eng::net::Outcome::Failed, 0, {}, why};
    }
    const std::string out = eng::net::wire::answer(r);
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
