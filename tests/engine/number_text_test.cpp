/*
 * Checks that parseDouble turns a text into a number only when the whole text is one, and
 * otherwise gives an empty optional. One test runs a table of accepted and refused spellings, the
 * other passes views that end inside a longer string.
 */
#include "engine/platform/number_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(NumberText, ReadsTheWholeTextAsFromCharsWould) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12", 12.0},
        {"-0.5", -0.5},
        {"1.25", 1.25},
        {".5", 0.5},
        {"3.", 3.0},
        {"1e-3", 1e-3},
        {"2E+2", 200.0},
        {"0", 0.0},
        {"", std::nullopt},
        {" 1", std::nullopt},     // no leading space
        {"1 ", std::nullopt},     // nor trailing text
        {"+1", std::nullopt},     // no leading plus
        {"1.5s", std::nullopt},
        {"0x10", std::nullopt},   // no hexadecimal
        {"1,5", std::nullopt},    // the point is the decimal sign, whatever the locale
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},  // out of range
        {"-", std::nullopt},
        {"1-2", std::nullopt},
        {"e5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        const std::optional<double> got = eng::parseDouble(c.text);
        // A mismatch ends the test here, so the next line reads the number only when there is one.
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (c.value) EXPECT_DOUBLE_EQ(*got, *c.value);
    }
}

TEST(NumberText, StopsAtTheEndOfTheViewNotAtTheEndOfTheString) {
    const std::string text = "2.5 and more";
    EXPECT_EQ(eng::parseDouble(std::string_view(text).substr(0, 3)), 2.5);
    // Five characters give "2.5 a", refused for its tail although it starts with a number.
    EXPECT_FALSE(eng::parseDouble(std::string_view(text).substr(0, 5)));
}

}  // namespace
