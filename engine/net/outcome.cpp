// The words for request outcomes: in reports, and between the game and its web helper.
#include "engine/net/http.h"

namespace eng::net {

namespace {
constexpr Outcome kOutcomes[] = {Outcome::Ok,       Outcome::HttpError, Outcome::Failed,
                                 Outcome::TimedOut, Outcome::TooLarge,  Outcome::Cancelled,
                                 Outcome::Offline};
}  // namespace

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Ok: return "ok";
        case Outcome::HttpError: return "http_error";
        case Outcome::Failed: return "failed";
        case Outcome::TimedOut: return "timed_out";
        case Outcome::TooLarge: return "too_large";
        case Outcome::Cancelled: return "cancelled";
        case Outcome::Offline: return "offline";
    }
    return "failed";
}

std::optional<Outcome> outcomeNamed(std::string_view name) {
    for (Outcome o : kOutcomes)
        if (name == outcomeName(o)) return o;
    return std::nullopt;
}

}  // namespace eng::net
