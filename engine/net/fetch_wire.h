#pragma once
// How the desktop's web requests cross into the helper program that makes them
// (roofhop-fetch: libcurl and its TLS stack are loaded there, never into the game's memory):
// the request as the helper's arguments, and its answer on its standard output as
//
//   roofhop-fetch 1 sent\n              (once the request has gone out; not after a failure
//                                       to connect)
//   roofhop-fetch 1 OUTCOME STATUS BODY_BYTES\n
//   ERROR TEXT (one line)\n
//   BODY (BODY_BYTES bytes)
//
// Both sides use this file, so they cannot disagree about it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http.h"

namespace eng::net::wire {

// The file name of the helper program.
constexpr const char* kHelper = "roofhop-fetch";

// The helper's arguments (argv[1..]) for a GET of `url` with these options.
std::vector<std::string> arguments(const std::string& url, const GetOptions& o);
// Reads them back in the helper; false for anything else (then it answers Failed).
bool readArguments(const std::vector<std::string>& args, std::string& url, GetOptions& o);

// The line the helper writes as soon as its request has gone out, before the answer.
constexpr std::string_view kSent = "roofhop-fetch 1 sent\n";
// Whether what the helper has written so far says its request went out.
inline bool sent(std::string_view output) { return output.starts_with(kSent); }

// The helper's whole answer (after kSent, if that was written).
std::string answer(const Response& r);
// What the game reads from it: nullopt when it is not a whole, well-formed answer (a helper
// that died halfway, another program). The body is capped at maxBody.
std::optional<Response> readAnswer(std::string_view text, size_t maxBody);

}  // namespace eng::net::wire
