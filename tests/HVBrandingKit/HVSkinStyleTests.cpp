/*
 * Checks the colours, glow, aurora and schemes a skin style derives from its finish and
 * accommodations, and how stored identifiers become a finish. The style tests build values through
 * one local helper and compare them with literal tables, so a changed colour shows up as a failed
 * row. Some expected colours are read from the code itself, and separate assertions then keep them
 * from agreeing by accident. The later tests cover the steps before a style: selection to finish,
 * and raw text to enum value.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSelection.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace platform {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Color. It makes a failed comparison show the four channels.
void PrintTo(const Color& color, std::ostream* out)
{
    *out << "rgba(" << color.red() << ", " << color.green() << ", " << color.blue() << ", " << color.alpha() << ")";
}
} // namespace platform

namespace HVSkinStyleTests {

using hv::HVSkinAppearance;
using hv::HVSkinFamily;
using hv::HVSkinFinish;
using hv::HVSkinGlowColor;
using hv::HVSkinSelection;
using hv::HVSkinStyle;
using hv::HVSkinWellTone;
using platform::Color;

namespace {

// The defaults describe a style with no accommodation, no launch glow and the deep well tone, so a
// test spells out just what it varies. Contrast and transparency are adjacent bools: swapping them
// still compiles and tests the wrong accommodation.
HVSkinStyle style(HVSkinFinish finish, bool contrast = false, bool transparency = false,
    std::optional<HVSkinGlowColor> glow = std::nullopt, HVSkinWellTone tone = HVSkinWellTone::deep)
{
    return { finish, contrast, transparency, glow, tone };
}

} // namespace

TEST(HVSkinStyle, DerivesEveryColourByFinishAndContrast)
{
    const auto white = Color::white();
    const auto ink = Color::grey(0.1);
    // Green and yellow come from the black chrome style, not from literals. The rows that use them
    // therefore show that the other dark finishes agree with black chrome, while the inequalities
    // after the loop keep the signal colours distinct.
    const auto systemGreen = style(HVSkinFinish::blackChrome).chipSignalColor(true);
    const auto systemYellow = style(HVSkinFinish::blackChrome).chipCautionColor();
    const auto clear = Color::clear();
    const auto chromeGlow = Color::rgb(0.12, 0.62, 1.0, 0.7);
    const auto rainbowGlow = Color::rgb(0.49, 0.36, 0.95, 0.58);
    const auto metalGlow = Color::grey(0.55, 0.32);
    struct Case {
        HVSkinFinish finish;
        bool contrast;
        Color foreground, well, glow, borderAtRest, borderPressed, caption, good, caution;
        double borderWidth, firstButtonGrey, surfaceGreyAtMiddle;
    };
    // Each finish has two rows, without and with contrast. Contrast turns the well black, clears
    // the glow, widens the border from 1 to 2 and draws border, caption and signals in one opaque
    // colour: white on dark finishes; on light ones black for the border and ink for the rest. The
    // button and surface greys stay the same in both rows. A new finish needs its own pair here,
    // because the table is written by hand.
    const Case cases[] = {
        { HVSkinFinish::blackChrome, false, white, Color::grey(0.075), chromeGlow, white.withAlpha(0.35), white.withAlpha(0.7), white.withAlpha(0.75), systemGreen, systemYellow, 1, 0.19, 0.12 },
        { HVSkinFinish::blackChrome, true, white, Color::black(), clear, white, white, white, white, white, 2, 0.19, 0.12 },
        { HVSkinFinish::silverChrome, false, ink, Color::grey(0.075), clear, Color::black(0.35), Color::black(0.7), ink.withAlpha(0.75), Color::rgb(0, 0.45, 0.12), Color::rgb(0.62, 0.36, 0), 1, 1, 0.83 },
        { HVSkinFinish::silverChrome, true, ink, Color::black(), clear, Color::black(), Color::black(), ink, ink, ink, 2, 1, 0.83 },
        { HVSkinFinish::rainbowDark, false, white, Color::grey(0.075), rainbowGlow, white.withAlpha(0.35), white.withAlpha(0.7), white.withAlpha(0.75), systemGreen, systemYellow, 1, 0.19, 0.12 },
        { HVSkinFinish::rainbowDark, true, white, Color::black(), clear, white, white, white, white, white, 2, 0.19, 0.12 },
        { HVSkinFinish::rainbowLight, false, ink, Color::grey(0.075), clear, Color::black(0.35), Color::black(0.7), ink.withAlpha(0.75), Color::rgb(0, 0.45, 0.12), Color::rgb(0.62, 0.36, 0), 1, 1, 0.98 },
        { HVSkinFinish::rainbowLight, true, ink, Color::black(), clear, Color::black(), Color::black(), ink, ink, ink, 2, 1, 0.98 },
        { HVSkinFinish::auroraRainbowDark, false, white, Color::grey(0.075), rainbowGlow, white.withAlpha(0.35), white.withAlpha(0.7), white.withAlpha(0.75), systemGreen, systemYellow, 1, 0.19, 0.12 },
        { HVSkinFinish::auroraRainbowDark, true, white, Color::black(), clear, white, white, white, white, white, 2, 0.19, 0.12 },
        { HVSkinFinish::auroraRainbowLight, false, ink, Color::grey(0.075), clear, Color::black(0.35), Color::black(0.7), ink.withAlpha(0.75), Color::rgb(0, 0.45, 0.12), Color::rgb(0.62, 0.36, 0), 1, 1, 0.98 },
        { HVSkinFinish::auroraRainbowLight, true, ink, Color::black(), clear, Color::black(), Color::black(), ink, ink, ink, 2, 1, 0.98 },
        { HVSkinFinish::brushedMetalDark, false, white, Color::grey(0.075), metalGlow, white.withAlpha(0.35), white.withAlpha(0.7), white.withAlpha(0.75), systemGreen, systemYellow, 1, 0.19, 0.23 },
        { HVSkinFinish::brushedMetalDark, true, white, Color::black(), clear, white, white, white, white, white, 2, 0.19, 0.23 },
        { HVSkinFinish::brushedMetalLight, false, ink, Color::grey(0.075), clear, Color::black(0.35), Color::black(0.7), ink.withAlpha(0.75), Color::rgb(0, 0.45, 0.12), Color::rgb(0.62, 0.36, 0), 1, 1, 0.76 },
        { HVSkinFinish::brushedMetalLight, true, ink, Color::black(), clear, Color::black(), Color::black(), ink, ink, ink, 2, 1, 0.76 },
    };
    for (const auto& c : cases) {
        // Names the finish and contrast in any failure below, since the assertions are shared by
        // all rows.
        SCOPED_TRACE(hv::rawValue(c.finish) + (c.contrast ? " with contrast" : ""));
        const auto skin = style(c.finish, c.contrast);
        EXPECT_EQ(skin.controlForeground(), c.foreground);
        EXPECT_EQ(skin.wellFill(), c.well);
        EXPECT_EQ(skin.glow(), c.glow);
        EXPECT_EQ(skin.chipBorderColor(false), c.borderAtRest);
        EXPECT_EQ(skin.chipBorderColor(true), c.borderPressed);
        EXPECT_EQ(skin.chipBorderWidth(), c.borderWidth);
        EXPECT_EQ(skin.chipCaptionForeground(), c.caption);
        EXPECT_EQ(skin.chipSignalColor(true), c.good);
        EXPECT_EQ(skin.chipCautionColor(), c.caution);
        EXPECT_EQ(skin.buttonColors(false).front(), Color::grey(c.firstButtonGrey));
        const auto stops = skin.surfaceStops();
        // An assertion that ends the test, because the next lines index the fourth stop and would
        // read past a shorter list.
        ASSERT_EQ(stops.size(), 8u);
        EXPECT_EQ(stops[3].location, 0.39);
        EXPECT_EQ(stops[3].color, Color::grey(c.surfaceGreyAtMiddle));
        // Contrast switches the aurora off even on a rainbow finish: rainbowDark shows it in its
        // first row and not in its second.
        EXPECT_EQ(skin.showsAurora(), hv::isRainbow(c.finish) && !c.contrast);
        EXPECT_EQ(skin.renderedColorScheme(), hv::isLight(c.finish) ? platform::ColorScheme::light : platform::ColorScheme::dark);
        // Wells stay dark under light finishes too, as their fill is at most grey 0.075 in these
        // rows, so their content needs the dark scheme.
        EXPECT_EQ(skin.wellColorScheme(), platform::ColorScheme::dark);
        EXPECT_EQ(skin.renderedFinish(), c.finish);
    }
    // The dark signal colours differ from one another (good, bad, caution).
    EXPECT_NE(style(HVSkinFinish::blackChrome).chipSignalColor(false), systemGreen);
    EXPECT_NE(systemGreen, systemYellow);
}

TEST(HVSkinStyle, ReduceTransparencyDropsGlowAndAurora)
{
    // The same finish without the accommodation shows the aurora, which proves that the next
    // result comes from reduced transparency alone.
    EXPECT_TRUE(style(HVSkinFinish::rainbowLight).showsAurora());
    EXPECT_FALSE(style(HVSkinFinish::rainbowLight, false, true).showsAurora());
    EXPECT_EQ(style(HVSkinFinish::blackChrome, false, true).glow(), Color::clear());
    // Reduced transparency also wins over an explicit launch glow.
    EXPECT_EQ(style(HVSkinFinish::blackChrome, false, true, HVSkinGlowColor::red).glow(), Color::clear());
}

TEST(HVSkinStyle, LaunchGlowBorrowsTheDarkGlassHueExceptOnRainbows)
{
    // Runs before the violet entry is read, so the expected colour and the style's glow both come
    // from the table as the reset leaves it.
    hv::HVRainbowGlassPalette::resetTable();
    const auto violetBottom = hv::HVRainbowGlassPalette::colors(hv::HVRainbowGlassFinish::violet, true).bottom;
    const auto expected = hv::HVSkinGlowColorCases::colorFromPaletteText(violetBottom).withAlpha(0.7);
    EXPECT_EQ(style(HVSkinFinish::blackChrome, false, false, HVSkinGlowColor::violet).glow(), expected);
    // The conversion scales a hue until its strongest channel is exactly 1, so a dark palette
    // colour still gives a bright glow.
    EXPECT_EQ(std::max({ expected.red(), expected.green(), expected.blue() }), 1.0);
    // With a launch glow set, a rainbow finish has no glow at all, not even the one rainbowDark
    // shows without it.
    EXPECT_EQ(style(HVSkinFinish::rainbowDark, false, false, HVSkinGlowColor::violet).glow(), Color::clear());
    EXPECT_EQ(style(HVSkinFinish::auroraRainbowLight, false, false, HVSkinGlowColor::red).glow(), Color::clear());
    // A light non-rainbow finish glows only with a launch glow.
    EXPECT_EQ(style(HVSkinFinish::silverChrome, false, false, HVSkinGlowColor::green).glow().alpha(), 0.7);
}

TEST(HVSkinGlowColor, ReadsThePaletteTextsHue)
{
    struct Case {
        const char* text;
        Color expected;
    };
    // Text is read as a hexadecimal number and divided by its strongest channel. In 804020b0 the
    // channels are 128, 64 and 32, giving 1, 0.5 and 0.25, and the last pair has no effect. A lone
    // 4 lands in blue and scales to 1. Black has no channel to scale by and stays black, while
    // empty or non-hexadecimal text gives white.
    const Case cases[] = {
        { "00ff00", Color::rgb(0, 1, 0) },
        { "", Color::white() },
        { "zz0000", Color::white() },
        { "#00ff0", Color::white() },
        { "804020b0", Color::rgb(1, 0.5, 0.25) },
        { "000000", Color::black() },
        { "4", Color::rgb(0, 0, 1) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(hv::HVSkinGlowColorCases::colorFromPaletteText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(HVSkinStyle, WellToneBrightensOnlyLightWells)
{
    const auto silver = style(HVSkinFinish::silverChrome);
    EXPECT_EQ(silver.wellFill(), Color::grey(0.075));
    // The soft tone lifts a light finish's well from 0.075 to 0.18. The next two lines show its
    // limits: contrast still forces black, and a dark finish keeps 0.075.
    EXPECT_EQ(silver.withWellTone(HVSkinWellTone::softLight).wellFill(), Color::grey(0.18));
    EXPECT_EQ(style(HVSkinFinish::silverChrome, true, false, std::nullopt, HVSkinWellTone::softLight).wellFill(), Color::black());
    EXPECT_EQ(style(HVSkinFinish::blackChrome).withWellTone(HVSkinWellTone::softLight).wellFill(), Color::grey(0.075));
    EXPECT_EQ(silver.withWellTone(HVSkinWellTone::softLight), style(HVSkinFinish::silverChrome, false, false, std::nullopt, HVSkinWellTone::softLight));
}

TEST(HVSkinSelection, ResolvesIdentifiersAndAppearance)
{
    const auto fallback = HVSkinSelection::blackChrome();
    // Family and appearance fall back separately: the known family is kept, while the unknown
    // "dusk" becomes the fallback's dark. Further down, "Rainbow" fails on its capital letter and
    // yields chrome, yet light is kept.
    const HVSkinSelection metal(std::string_view("brushedMetal"), std::string_view("dusk"), fallback);
    EXPECT_EQ(metal, HVSkinSelection(HVSkinFamily::brushedMetal, HVSkinAppearance::dark));
    EXPECT_EQ(HVSkinSelection(std::nullopt, std::nullopt, fallback), fallback);
    EXPECT_EQ(HVSkinSelection(std::string_view("Rainbow"), std::string_view("light"), fallback),
        HVSkinSelection(HVSkinFamily::chrome, HVSkinAppearance::light));

    struct Case {
        HVSkinFamily family;
        HVSkinAppearance appearance;
        bool systemIsDark;
        HVSkinFinish expected;
    };
    // The system setting counts only when the appearance is system. An explicit light stays light
    // on a dark system, and an explicit dark stays dark on a light one.
    const Case cases[] = {
        { HVSkinFamily::chrome, HVSkinAppearance::system, true, HVSkinFinish::blackChrome },
        { HVSkinFamily::chrome, HVSkinAppearance::system, false, HVSkinFinish::silverChrome },
        { HVSkinFamily::rainbow, HVSkinAppearance::light, true, HVSkinFinish::rainbowLight },
        { HVSkinFamily::auroraRainbow, HVSkinAppearance::dark, false, HVSkinFinish::auroraRainbowDark },
        { HVSkinFamily::brushedMetal, HVSkinAppearance::system, false, HVSkinFinish::brushedMetalLight },
        { HVSkinFamily::brushedMetal, HVSkinAppearance::dark, false, HVSkinFinish::brushedMetalDark },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVSkinSelection(c.family, c.appearance).resolvedFinish(c.systemIsDark), c.expected)
            << hv::rawValue(c.family) << ' ' << hv::rawValue(c.appearance) << ' ' << c.systemIsDark;
}

TEST(HVSkinFinish, RawValuesAreCaseSensitiveAndPredicatesPair)
{
    EXPECT_EQ(hv::HVSkinFinishCases::fromRawValue("auroraRainbowLight"), HVSkinFinish::auroraRainbowLight);
    EXPECT_FALSE(hv::HVSkinFinishCases::fromRawValue("BlackChrome"));
    EXPECT_FALSE(hv::HVSkinFinishCases::fromRawValue(""));
    EXPECT_EQ(hv::HVSkinWellToneCases::fromRawValue("softLight"), HVSkinWellTone::softLight);
    // Pins the order of the list as well as its content, so adding a colour after violet fails
    // here.
    EXPECT_EQ(hv::HVSkinGlowColorCases::allCases().back(), HVSkinGlowColor::violet);
    for (const auto finish : HVSkinStyle::supportedFinishes()) {
        // Every supported finish must survive the trip to text and back, or a stored name could
        // not be resolved again.
        EXPECT_EQ(hv::HVSkinFinishCases::fromRawValue(hv::rawValue(finish)), finish);
        EXPECT_EQ(hv::isAnimated(finish), hv::family(finish) == HVSkinFamily::auroraRainbow);
    }
    EXPECT_TRUE(hv::isBrushedMetal(HVSkinFinish::brushedMetalLight));
    EXPECT_FALSE(hv::isRainbow(HVSkinFinish::silverChrome));
    // Guards the loop above, which would pass without checking anything if the list were empty.
    EXPECT_EQ(HVSkinStyle::supportedFinishes().size(), 8u);
}

} // namespace HVSkinStyleTests
