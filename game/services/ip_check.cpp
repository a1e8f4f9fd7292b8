#include "game/services/ip_check.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/platform/settings.h"
#include "game/core/game_data_manager.h"
#include "game/core/stored_keys.h"

namespace game {

namespace {

struct Country {
    const char* name;
    int32_t code;
};

// Searched in this order: the first name found anywhere in the answer wins.
constexpr Country kCountries[] = {
    {"Germany", 1},      {"Brazil", 2},  {"Denmark", 3},  {"Finland", 4},  {"France", 5},
    {"Italy", 6},        {"Japan", 7},   {"Korea", 8},    {"Netherlands", 9},
    {"Norway", 10},      {"Russia", 11}, {"Spain", 12},   {"Sweden", 13},  {"Thailand", 14},
    {"Turkey", 15},
};

}  // namespace

void IPCheck::describe(eng::TypeBuilder<IPCheck>& t) {
    t.op("CheckIP", &IPCheck::CheckIP);
}
ROOFHOP_COMPONENT(IPCheck);

int32_t IPCheck::CountryCode(std::string_view body) {
    for (const Country& c : kCountries)
        if (body.find(c.name) != std::string_view::npos) return c.code;
    return 0;
}

void IPCheck::onFirstFrame() {
    startRoutine(Start());
}

eng::Routine IPCheck::Start() {
    engine().keepAcrossLoads(object());
    co_await eng::Wait(0.2f);
    startRoutine(CheckIP());
}

eng::Routine IPCheck::CheckIP() {
    GameDataManager data;
    data.SetData(keys::kCountryName, 0);
    const eng::net::Response answer =
        co_await eng::net::Get(engine().settings().text("net.country_url"),
                               eng::net::GetOptions::fromSettings(engine().settings(),
                                                                  "net.country_timeout_ms"));
    // The status is not looked at: an error answer's body is searched like any other. No
    // answer at all (or only part of one) searches nothing.
    const bool answered =
        answer.outcome == eng::net::Outcome::Ok || answer.outcome == eng::net::Outcome::HttpError;
    data.SetData(keys::kCountryName, CountryCode(answered ? answer.body : std::string()));
}

}  // namespace game
