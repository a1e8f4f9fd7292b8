// The size of an SVG document: width/height in absolute units or the viewBox, and sizes no
// sprite can be made at refused rather than converted.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/render/svg_text.h"

namespace {

using eng::svg::documentSize;

TEST(SvgSize, ReadsTheRootSizeAndRefusesSizesNoSpriteCanHave) {
    struct Case {
        std::string root;  // the attributes of <svg ...>
        std::optional<std::pair<float, float>> size;
    };
    const Case cases[] = {
        {R"(width="200" height="100")", {{200, 100}}},
        {R"(width="1in" height="2cm")", {{96, 96 / 2.54f * 2}}},
        {R"(viewBox="0 0 40 20")", {{40, 20}}},
        {R"(width="80" viewBox="0 0 40 20")", {{80, 40}}},
        {R"(width="16384" height="1")", {{16384, 1}}},
        {R"(width="16385" height="1")", std::nullopt},
        {R"(width="1e30" height="10")", std::nullopt},
        {R"(width="10" height="inf")", std::nullopt},
        {R"(width="nan" height="10")", std::nullopt},
        {R"(viewBox="0 0 inf 10")", std::nullopt},
        {R"(viewBox="0 0 3e38 1e-30")", std::nullopt},
        // The proportion makes the missing side vast.
        {R"(width="100" viewBox="0 0 1e-6 1")", std::nullopt},
        {R"(width="50%" height="10")", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        const auto s = documentSize("<svg " + c.root + "/>");
        ASSERT_EQ(s.has_value(), c.size.has_value());
        if (!s) continue;
        EXPECT_FLOAT_EQ(s->width, c.size->first);
        EXPECT_FLOAT_EQ(s->height, c.size->second);
    }
}

}  // namespace
