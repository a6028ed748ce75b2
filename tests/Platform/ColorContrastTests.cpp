/*
 * Checks the contrast ratio of two colours, in both argument orders, and the laying of a
 * translucent colour over another.
 */
#include "Platform/Graphics/ColorContrast.h"

#include <gtest/gtest.h>

namespace ColorContrastTests {

using namespace platform;

namespace {

TEST(ColorContrast, RatiosRunFromOneToTwentyOneWhicheverColourIsFirst)
{
    struct Case {
        Color a;
        Color b;
        double ratio;
    };
    // Black on white is (1 + 0.05) / (0 + 0.05) = 21, the largest ratio, and equal colours give 1,
    // the smallest.
    const Case cases[] = {
        { Color::black(), Color::white(), 21 },
        { Color::grey(0.5), Color::grey(0.5), 1 },
        { Color::rgb(1, 0, 0), Color::white(), 4.0 },             // red on white, as the guidelines' own example
        { Color::grey(0.4627), Color::white(), 4.54 },            // #767676, the lightest grey text on white
        { Color::black(0.5), Color::black(), 1 },                 // alpha is not looked at
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
}

TEST(ColorContrast, ATranslucentColourIsLaidOverWhatIsUnderIt)
{
    // Half of black's 0 plus half of white's 1 gives 0.5 in each channel, and the result is opaque
    // because the colour underneath is.
    EXPECT_EQ(composited(Color::black(0.5), Color::white()), Color::grey(0.5));
    EXPECT_EQ(composited(Color::rgb(1, 0, 0), Color::white()), Color::rgb(1, 0, 0));
    EXPECT_EQ(composited(Color::clear(), Color::grey(0.3)), Color::grey(0.3));
    EXPECT_EQ(composited(Color::clear(), Color::clear()), Color::clear());
}

} // namespace

} // namespace ColorContrastTests
