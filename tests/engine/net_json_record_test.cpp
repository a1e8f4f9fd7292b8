/*
 * Checks that a JSON object is read into a plain struct by member name, with defaults for missing
 * or mistyped members and no record at all for text that is not a single valid object.
 */
#include "engine/net/json_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

struct Record {
    std::string name;
    int32_t count = 0;
    bool on = false;
    double ratio = 0;
    bool operator==(const Record&) const = default;
};

const eng::net::JsonRecord<Record>& reader() {
    // Built on the first call and shared by both tests, so nothing read from one text may show up
    // in the record of the next.
    static const auto r = eng::net::JsonRecord<Record>()
                              .field("name", &Record::name)
                              .field("count", &Record::count)
                              .field("on", &Record::on)
                              .field("ratio", &Record::ratio);
    return r;
}

TEST(JsonRecord, FillsMembersByNameAndTreatsWrongTypesAsMissing) {
    struct Case {
        const char* text;
        std::optional<Record> expected;
    };
    // A whole number is accepted for the double, while 2.5 is not rounded for the integer and
    // leaves it at 0. INT32_MIN is the lowest count that still fits.
    const Case cases[] = {
        {R"({"name": "a", "count": 3, "on": true, "ratio": 0.5})", Record{"a", 3, true, 0.5}},
        {R"({"ratio": 2, "name": "b", "other": [1, 2]})", Record{"b", 0, false, 2.0}},
        {R"({})", Record{}},
        {R"({"name": 12, "count": "3", "on": 1, "ratio": "x"})", Record{}},
        {R"({"count": 2.5})", Record{}},
        {R"({"count": 4294967296})", Record{}},      // too large for 32 bits
        {R"({"count": -2147483648})", Record{"", INT32_MIN, false, 0}},
        {R"({"name": null, "on": false})", Record{}},
        {R"({"name": {"nested": "a"}})", Record{}},
        {R"([{"name": "a"}])", std::nullopt},         // an array is not the record
        {R"("name")", std::nullopt},
        {R"({"name": "a",)", std::nullopt},
        {"", std::nullopt},
        {"\xff\xfe{}", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(reader().read(c.text), c.expected) << c.text;
}

TEST(JsonRecord, DeepNestingIsRefusedOrReadWithoutCrashing) {
    // Valid JSON, but an array where a string belongs, so the name stays empty. The 30000 levels
    // strain any code that recurses once per level.
    const std::string deep = "{\"name\": " + std::string(30000, '[') + std::string(30000, ']') + "}";
    const auto r = reader().read(deep);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->name, "");
}

}  // namespace
