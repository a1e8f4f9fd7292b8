#pragma once
// The country lookup: asks a geolocation web service (its address is the setting
// net.country_url) which country this device's public address belongs to, and stores a small
// code for it under "CountryName" (0: none of the table, or no answer). Its object survives
// scene loads, so the lookup is not cut off when the game scene starts.
#include <cstdint>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class IPCheck : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<IPCheck>& t);
    void onFirstFrame() override;  // starts the start routine

    virtual eng::Routine Start();
    virtual eng::Routine CheckIP();

    // The code of the first country of the table whose name occurs anywhere in the text
    // (case-sensitive, searched in table order); 0 when none does.
    static int32_t CountryCode(std::string_view body);
};

}  // namespace game
