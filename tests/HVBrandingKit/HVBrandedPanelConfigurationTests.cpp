/*
 * Checks how the panel configuration treats its constructor arguments: numbers are limited to a
 * range, non-finite numbers fall back to the standard value, and flags and artwork are kept as
 * given. Each case starts from a set of arguments equal to the standard ones, changes what it is
 * about, builds a configuration and reads it back through the getters. A table of setters and
 * getters lets one loop cover the numeric fields. The remaining tests fix the standard values,
 * equality and the panel's constant sizes.
 */
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelConfiguration.h"
#include "tests/Support/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace HVBrandedPanelConfigurationTests {

using hv::HVBrandedPanelConfiguration;
using hv::HVBrandingImageSource;

namespace {

using hv::test::notANumber;
using hv::test::infinity;

// The initializer's sixteen arguments, so a case can change one of them.
struct Arguments {
    // These numbers repeat the standard values, so a case that changes one field differs from
    // standard() in that field alone. If a standard value changes, change it here too, or the
    // equality test fails.
    double artworkScale = 2.155299136513158;
    double artworkTransparency = 0.6032929002192983;
    platform::Size artworkOffset { 3, 199 };
    double productWordmarkScale = 1.327508223684211;
    double brandWordmarkScale = 1.095908717105263;
    double waterOpacity = 0.45;
    double controlsShade = 0.3;
    bool waterEnabled = true;
    bool enhancesLightGlass = true;
    double auroraCycleSeconds = 7;
    double darkAuroraColorPercent = 49.68376706484641;
    double lightAuroraColorPercent = 49.68376706484641;
    bool auroraAnimated = true;
    // Taken from standard() instead of being written out, so the artwork defaults follow any
    // change there.
    std::optional<HVBrandingImageSource> lightArtwork = HVBrandedPanelConfiguration::standard().lightArtwork();
    std::optional<HVBrandingImageSource> darkArtwork = HVBrandedPanelConfiguration::standard().darkArtwork();
    bool invertLightArtwork = false;

    HVBrandedPanelConfiguration make() const
    {
        // The arguments go by position, and many neighbours share a type. The dark percentage
        // comes before the light one; exchanging them would still compile.
        return { artworkScale, artworkTransparency, artworkOffset, productWordmarkScale, brandWordmarkScale,
                 waterOpacity, controlsShade, waterEnabled, enhancesLightGlass, auroraCycleSeconds,
                 darkAuroraColorPercent, lightAuroraColorPercent, auroraAnimated, lightArtwork, darkArtwork,
                 invertLightArtwork };
    }
};

// Holds a setter and a getter as functions so that one loop can serve every field. The width and
// height of the offset are separate entries, because each is checked on its own.
struct NumberField {
    const char* name;
    std::function<void(Arguments&, double)> set;
    std::function<double(const HVBrandedPanelConfiguration&)> get;
    // Input and the value stored for it.
    std::vector<std::pair<double, double>> cases;
};

} // namespace

TEST(HVBrandedPanelConfiguration, EveryNumberIsClampedAndNonFiniteTakesTheStandardValue)
{
    // The cases show these ranges: artwork scale 0.25 to 4, transparency 0 to 1, wordmark scales
    // 0.25 to 2.5, water opacity and controls shade 0 to 0.8, aurora cycle 3 to 37, colour
    // percentages 0 to 100. Offsets as far out as -1000 and 5000 are kept. Infinity is not treated
    // as a very large number: an artwork scale of 10 becomes 4, but infinity becomes the standard
    // 2.155299136513158.
    const std::vector<NumberField> fields = {
        { "artworkScale", [](Arguments& a, double v) { a.artworkScale = v; }, [](const auto& c) { return c.artworkScale(); },
          { { 10, 4 }, { 0.1, 0.25 }, { notANumber, 2.155299136513158 }, { infinity, 2.155299136513158 }, { -infinity, 2.155299136513158 }, { 1.5, 1.5 }, { 0.25, 0.25 }, { 4, 4 } } },
        { "artworkTransparency", [](Arguments& a, double v) { a.artworkTransparency = v; }, [](const auto& c) { return c.artworkTransparency(); },
          { { -1, 0 }, { 2, 1 }, { notANumber, 0.6032929002192983 }, { 0.3, 0.3 } } },
        { "artworkOffset.width", [](Arguments& a, double v) { a.artworkOffset.width = v; }, [](const auto& c) { return c.artworkOffset().width; },
          { { infinity, 3 }, { notANumber, 3 }, { -1000, -1000 }, { 5000, 5000 } } },
        { "artworkOffset.height", [](Arguments& a, double v) { a.artworkOffset.height = v; }, [](const auto& c) { return c.artworkOffset().height; },
          { { -infinity, 199 }, { notANumber, 199 }, { -40, -40 }, { 5000, 5000 } } },
        { "productWordmarkScale", [](Arguments& a, double v) { a.productWordmarkScale = v; }, [](const auto& c) { return c.productWordmarkScale(); },
          { { 3, 2.5 }, { 0, 0.25 }, { notANumber, 1.327508223684211 }, { 1, 1 } } },
        { "brandWordmarkScale", [](Arguments& a, double v) { a.brandWordmarkScale = v; }, [](const auto& c) { return c.brandWordmarkScale(); },
          { { 3, 2.5 }, { 0, 0.25 }, { infinity, 1.095908717105263 }, { 0.88, 0.88 } } },
        { "waterOpacity", [](Arguments& a, double v) { a.waterOpacity = v; }, [](const auto& c) { return c.waterOpacity(); },
          { { 0.95, 0.8 }, { -0.1, 0 }, { notANumber, 0.45 }, { 0.5, 0.5 } } },
        { "controlsShade", [](Arguments& a, double v) { a.controlsShade = v; }, [](const auto& c) { return c.controlsShade(); },
          { { 0.95, 0.8 }, { -3, 0 }, { -infinity, 0.3 }, { 0.7, 0.7 } } },
        { "auroraCycleSeconds", [](Arguments& a, double v) { a.auroraCycleSeconds = v; }, [](const auto& c) { return c.auroraCycleSeconds(); },
          { { 1, 3 }, { 60, 37 }, { infinity, 7 }, { 12.5, 12.5 } } },
        { "darkAuroraColorPercent", [](Arguments& a, double v) { a.darkAuroraColorPercent = v; }, [](const auto& c) { return c.darkAuroraColorPercent(); },
          { { -5, 0 }, { 250, 100 }, { notANumber, 49.68376706484641 }, { 75, 75 } } },
        { "lightAuroraColorPercent", [](Arguments& a, double v) { a.lightAuroraColorPercent = v; }, [](const auto& c) { return c.lightAuroraColorPercent(); },
          { { -5, 0 }, { 250, 100 }, { notANumber, 49.68376706484641 }, { 75, 75 } } },
    };
    for (const auto& field : fields) {
        for (const auto& [input, expected] : field.cases) {
            // Fresh arguments for each input, so that an earlier case cannot affect this one.
            Arguments arguments;
            field.set(arguments, input);
            // Exact comparison is right here, because the result is the input itself, a limit or a
            // standard value, with no arithmetic to round it. A NaN that slipped through would
            // fail, since NaN equals nothing.
            EXPECT_EQ(field.get(arguments.make()), expected) << field.name << " given " << input;
        }
    }
}

TEST(HVBrandedPanelConfiguration, OffsetComponentsAreReplacedIndependently)
{
    Arguments arguments;
    // The infinite width becomes the standard 3 while the height of -40 stays. Replacing the whole
    // offset would give 3 by 199 instead.
    arguments.artworkOffset = { infinity, -40 };
    EXPECT_EQ(arguments.make().artworkOffset(), (platform::Size { 3, -40 }));
    // The other way round: the width of -7 stays and the height becomes 199.
    arguments.artworkOffset = { -7, notANumber };
    EXPECT_EQ(arguments.make().artworkOffset(), (platform::Size { -7, 199 }));
}

TEST(HVBrandedPanelConfiguration, FlagsAndArtworkAreStoredUnchanged)
{
    Arguments arguments;
    arguments.waterEnabled = false;
    arguments.enhancesLightGlass = false;
    arguments.auroraAnimated = false;
    arguments.invertLightArtwork = true;
    // No artwork is a valid choice, so it is kept and not replaced by the standard artwork as a
    // non-finite number would be.
    arguments.lightArtwork = std::nullopt;
    arguments.darkArtwork = HVBrandingImageSource::assetName("Backdrop");
    const auto configuration = arguments.make();
    EXPECT_FALSE(configuration.waterEnabled());
    EXPECT_FALSE(configuration.enhancesLightGlass());
    EXPECT_FALSE(configuration.auroraAnimated());
    EXPECT_TRUE(configuration.invertLightArtwork());
    EXPECT_FALSE(configuration.lightArtwork().has_value());
    EXPECT_EQ(configuration.darkArtwork(), HVBrandingImageSource::assetName("Backdrop"));
}

TEST(HVBrandedPanelConfiguration, StandardHasTheTunedValuesAndTheInkArtwork)
{
    const auto standard = HVBrandedPanelConfiguration::standard();
    EXPECT_EQ(standard.artworkScale(), 2.155299136513158);
    EXPECT_EQ(standard.artworkTransparency(), 0.6032929002192983);
    EXPECT_EQ(standard.artworkOffset(), (platform::Size { 3, 199 }));
    EXPECT_EQ(standard.productWordmarkScale(), 1.327508223684211);
    EXPECT_EQ(standard.brandWordmarkScale(), 1.095908717105263);
    EXPECT_EQ(standard.waterOpacity(), 0.45);
    EXPECT_EQ(standard.controlsShade(), 0.3);
    EXPECT_TRUE(standard.waterEnabled());
    EXPECT_TRUE(standard.enhancesLightGlass());
    EXPECT_EQ(standard.auroraCycleSeconds(), 7);
    EXPECT_EQ(standard.darkAuroraColorPercent(), 49.68376706484641);
    EXPECT_EQ(standard.lightAuroraColorPercent(), 49.68376706484641);
    EXPECT_TRUE(standard.auroraAnimated());
    EXPECT_FALSE(standard.invertLightArtwork());
    // Both must be present before they are dereferenced below.
    ASSERT_TRUE(standard.lightArtwork() && standard.darkArtwork());
    EXPECT_EQ(*standard.lightArtwork(), HVBrandingImageSource::orrelanBlackInk2026());
    EXPECT_EQ(*standard.darkArtwork(), HVBrandingImageSource::orrelanWhiteInk2026());
}

TEST(HVBrandedPanelConfiguration, EqualityComparesEveryField)
{
    const auto standard = HVBrandedPanelConfiguration::standard();
    // Ties the literals in Arguments to the real standard values; the inequality checks below
    // depend on this starting point.
    EXPECT_EQ(Arguments().make(), standard);

    Arguments sharing;
    // 0.88 lies inside the allowed range, so it is stored as it is and makes the only difference.
    sharing.brandWordmarkScale = 0.88;
    EXPECT_NE(sharing.make(), standard);

    Arguments noLightArtwork;
    noLightArtwork.lightArtwork = std::nullopt;
    EXPECT_NE(noLightArtwork.make(), standard);
    // Two configurations built separately, both without light artwork, are equal: an absent source
    // matches an absent source.
    EXPECT_EQ(noLightArtwork.make(), noLightArtwork.make());

    Arguments swapped;
    // The same two sources in exchanged places must count as different, so light is compared with
    // light and dark with dark.
    std::swap(swapped.lightArtwork, swapped.darkArtwork);
    EXPECT_NE(swapped.make(), standard);

    Arguments inverted;
    inverted.invertLightArtwork = true;
    EXPECT_NE(inverted.make(), standard);
}

TEST(HVBrandedPanelConfiguration, FixedSizes)
{
    // Content and actions are both 512 wide, which leaves 24 points on either side when they are
    // centred in the 560 wide panel.
    EXPECT_EQ(HVBrandedPanelConfiguration::panelSize, (platform::Size { 560, 440 }));
    EXPECT_EQ(HVBrandedPanelConfiguration::contentSize, (platform::Size { 512, 225 }));
    EXPECT_EQ(HVBrandedPanelConfiguration::actionsSize, (platform::Size { 512, 32 }));
}

} // namespace HVBrandedPanelConfigurationTests
