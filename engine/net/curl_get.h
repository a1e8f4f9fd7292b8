#pragma once
// One GET through libcurl on the calling thread: the work of the web helper program
// (roofhop-fetch, app/fetch_main.cpp), not linked into the game itself.
#include <functional>
#include <string>

#include "engine/net/http.h"

namespace eng::net {

// Why curl would not fetch the address ("" when it may): the checks of address.h made again
// with curl's own parser, which the transfer uses.
std::string curlRefusal(const std::string& url, const GetOptions& o);

// The GET itself, within the options' time-outs, size cap and redirect count; only http and
// https are spoken, also across redirects, and with loopbackOnly every connection it opens
// must go to this machine. `sent` (if any) is called once, when the request has gone out.
Response curlGet(const std::string& url, const GetOptions& o,
                 const std::function<void()>& sent = {});

}  // namespace eng::net
