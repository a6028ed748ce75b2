/*
 * Checks Color's conversions between HSB and RGB, the limits on its components and the replacing
 * of alpha. Computed components are compared within 1e-12, while values that should be kept as
 * given are compared exactly.
 */
#include "Platform/Graphics/Color.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ColorTests {

using platform::Color;

namespace {

struct HSBCase {
    double h, s, b;
    double red, green, blue;
};

class HSBToRGB : public ::testing::TestWithParam<HSBCase> { };

TEST_P(HSBToRGB, MatchesTheSixSectorConversion)
{
    const HSBCase c = GetParam();
    const Color color = Color::fromHSB(c.h, c.s, c.b, 1);
    EXPECT_NEAR(color.red(), c.red, 1e-12);
    EXPECT_NEAR(color.green(), c.green, 1e-12);
    EXPECT_NEAR(color.blue(), c.blue, 1e-12);
}

// For the last row, hue 0.75 × 6 = 4.5, halfway through sector 4. Blue is the brightness, 0.5,
// green is 0.5 × (1 − 0.5) = 0.25, and red lies halfway between them at 0.375.
INSTANTIATE_TEST_SUITE_P(Table, HSBToRGB,
    ::testing::Values(HSBCase { 0, 1, 1, 1, 0, 0 },              // red
        HSBCase { 1.0 / 3, 1, 1, 0, 1, 0 },                     // green
        HSBCase { 2.0 / 3, 1, 1, 0, 0, 1 },                     // blue
        HSBCase { 1.0 / 6, 1, 1, 1, 1, 0 },                     // yellow
        HSBCase { 0.5, 1, 1, 0, 1, 1 },                         // cyan
        HSBCase { 5.0 / 6, 1, 1, 1, 0, 1 },                     // magenta
        HSBCase { 1, 1, 1, 1, 0, 0 },                           // a full turn is red again
        HSBCase { 0.42, 0, 0.3, 0.3, 0.3, 0.3 },                // no saturation: grey
        HSBCase { 0.25, 0.9, 1, 0.55, 1, 0.1 },                 // the effects' standard saturation
        HSBCase { 0.75, 0.5, 0.5, 0.375, 0.25, 0.5 }));

TEST(Color, RemembersTheHSBItWasMadeFrom)
{
    // A grey has no hue of its own; the one it was made with survives.
    const auto hsb = Color::fromHSB(0.7, 0, 0.4, 0.25).hueSaturationBrightness();
    EXPECT_EQ(hsb.hue, 0.7);
    EXPECT_EQ(hsb.saturation, 0);
    EXPECT_EQ(hsb.brightness, 0.4);
    EXPECT_EQ(hsb.alpha, 0.25);
}

TEST(Color, ComputesHSBOfAnRGBColour)
{
    const auto hsb = Color::rgb(0, 0.5, 1).hueSaturationBrightness();
    // Blue is the largest component, so the hue is (4 + (0 − 0.5) / 1) / 6 = 3.5 / 6 = 7/12.
    EXPECT_NEAR(hsb.hue, 7.0 / 12, 1e-12);
    EXPECT_NEAR(hsb.saturation, 1, 1e-12);
    EXPECT_NEAR(hsb.brightness, 1, 1e-12);
}

TEST(Color, LimitsComponentsAndReplacesAlpha)
{
    // Too large becomes 1, negative becomes 0, and NaN also becomes 0, so it cannot spoil later
    // comparisons.
    const Color c = Color::rgb(2, -1, NAN, 5);
    EXPECT_EQ(c, Color::rgb(1, 0, 0, 1));
    EXPECT_EQ(Color::white().withAlpha(0.5), Color::rgb(1, 1, 1, 0.5));
    // Changing alpha must keep the remembered hue, not recompute it from RGB.
    EXPECT_EQ(Color::fromHSB(0.5, 1, 1).withAlpha(0.2).hueSaturationBrightness().hue, 0.5);
    EXPECT_EQ(Color(), Color::clear());
}

} // namespace

} // namespace ColorTests
