/*
 * Checks how stored values become BeamfanSettings, how those settings go back into the defaults
 * and into the rainbow tuning, and how the tuning and palette treat odd numbers. Stored values
 * reach the settings through a reader function called with a key, so most of these tests need no
 * real defaults and can hand over a single bad value at a time. Repair happens on reading, while
 * saving writes the fields as they stand. The tuning has its own repair step, validated(), which
 * the palette test runs before it indexes the hue offsets.
 */
#include "Beamfan/RainbowBeamfanPalette.h"
#include "EffectDefinitions/BeamfanDefinition.h"
#include "EffectDefinitions/RainbowBeamfanTuning.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace hv::BeamfanSettingsTests {
namespace {

// Answers for one key only. The other keys read as missing and take their defaults, so a wrong
// result can come only from the value under test.
BeamfanSettings read(const char* key, platform::Value value)
{
    return BeamfanSettings([&](const std::string& asked) -> std::optional<platform::Value> {
        return asked == key ? std::optional(value) : std::nullopt;
    });
}

TEST(BeamfanSettings, NothingStoredGivesTheDefaults)
{
    const BeamfanSettings settings(BeamfanSettings::Reader {});
    EXPECT_EQ(settings, BeamfanSettings());
    EXPECT_EQ(settings.frameRate, 75);
    EXPECT_EQ(settings.resetFrames, 400);
    EXPECT_EQ(settings.beamCount, 0);
    EXPECT_FALSE(settings.classicStyle);
    EXPECT_EQ(settings.appearance, BeamfanAppearance::rainbow);
    EXPECT_EQ(settings.rainbowCount, 7);
    EXPECT_EQ(settings.rainbowSpeed, 100);
    EXPECT_EQ(settings.rainbowWidth, 100);
}

TEST(BeamfanSettings, ReadsEachKeyOnceInOrder)
{
    std::vector<std::string> asked;
    (void)BeamfanSettings([&](const std::string& key) -> std::optional<platform::Value> {
        // The list records repeats as well, so a key asked twice, left out or moved breaks the
        // comparison below.
        asked.push_back(key);
        return std::nullopt;
    });
    EXPECT_EQ(asked, (std::vector<std::string> { "BeamfanFrameRate", "FramesBetweenErases", "NumberOfBeams", "BeamfanClassicStyle",
                         "BeamfanAppearance", "BeamfanRainbowCount", "BeamfanRainbowSpeedPercent", "BeamfanRainbowWidthPercent" }));
}

TEST(BeamfanSettings, IntegersAreRepairedAndClamped)
{
    struct Case {
        const char* key;
        platform::Value value;
        // A pointer to member lets one loop check different fields; the `.*` below picks the field
        // out of the settings just read.
        std::int64_t BeamfanSettings::*field;
        std::int64_t expected;
    };
    // Zero is repaired before the range applies: a width of "0" gives the default 100, while 20 is
    // raised to the lower limit 50. For beams 0 is itself the default and stays. "250" parses and
    // is cut to 100, but 9.3e18, beyond the largest 64-bit integer (about 9.22e18), gives the
    // default 75 and not the upper limit. "+42" and "30" differ from the default, so they show
    // that text really is parsed.
    const Case cases[] = {
        { "FramesBetweenErases", platform::Value(std::int64_t { 0 }), &BeamfanSettings::resetFrames, 400 },
        { "NumberOfBeams", platform::Value(std::int64_t { 0 }), &BeamfanSettings::beamCount, 0 },
        { "NumberOfBeams", platform::Value(std::int64_t { -5 }), &BeamfanSettings::beamCount, 0 },
        { "NumberOfBeams", platform::Value(std::int64_t { 50 }), &BeamfanSettings::beamCount, 20 },
        { "BeamfanFrameRate", platform::Value("250"), &BeamfanSettings::frameRate, 100 },
        { "BeamfanFrameRate", platform::Value("+42"), &BeamfanSettings::frameRate, 42 },
        { "BeamfanFrameRate", platform::Value(" 75"), &BeamfanSettings::frameRate, 75 },
        { "BeamfanFrameRate", platform::Value("75.0"), &BeamfanSettings::frameRate, 75 },
        { "BeamfanFrameRate", platform::Value("abc"), &BeamfanSettings::frameRate, 75 },
        { "BeamfanFrameRate", platform::Value("30"), &BeamfanSettings::frameRate, 30 },
        { "BeamfanFrameRate", platform::Value(75.9), &BeamfanSettings::frameRate, 75 },
        { "BeamfanFrameRate", platform::Value(std::numeric_limits<double>::infinity()), &BeamfanSettings::frameRate, 75 },
        { "BeamfanFrameRate", platform::Value(9.3e18), &BeamfanSettings::frameRate, 75 },
        { "BeamfanRainbowWidthPercent", platform::Value("0"), &BeamfanSettings::rainbowWidth, 100 },
        { "BeamfanRainbowWidthPercent", platform::Value(std::int64_t { 20 }), &BeamfanSettings::rainbowWidth, 50 },
        { "BeamfanRainbowCount", platform::Value(std::int64_t { 99 }), &BeamfanSettings::rainbowCount, 14 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.key, c.value).*c.field, c.expected) << c.key << " " << c.value.debugDescription();
}

TEST(BeamfanSettings, LookAndCrispStyle)
{
    EXPECT_EQ(read("BeamfanAppearance", platform::Value("classic")).appearance, BeamfanAppearance::classic);
    // The match is case sensitive, and anything but the exact word gives rainbow. That includes
    // the number 0, although item 0 of the panel's picker is classic.
    EXPECT_EQ(read("BeamfanAppearance", platform::Value("Classic")).appearance, BeamfanAppearance::rainbow);
    EXPECT_EQ(read("BeamfanAppearance", platform::Value(std::int64_t { 0 })).appearance, BeamfanAppearance::rainbow);
    // Text does not count as true here, while a nonzero number such as 2 does.
    EXPECT_FALSE(read("BeamfanClassicStyle", platform::Value("YES")).classicStyle);
    EXPECT_TRUE(read("BeamfanClassicStyle", platform::Value(std::int64_t { 2 })).classicStyle);
    EXPECT_TRUE(read("BeamfanClassicStyle", platform::Value(true)).classicStyle);
}

TEST(BeamfanSettings, SavesAllEightAsTheyStand)
{
    auto defaults = platform::ScreenSaverDefaults::makeInMemory("com.example.beamfan");
    BeamfanSettings settings;
    settings.appearance = BeamfanAppearance::classic;
    settings.frameRate = 500; // written unclamped
    settings.classicStyle = true;
    ASSERT_TRUE(settings.save(*defaults));
    EXPECT_EQ(defaults->objectForKey("BeamfanAppearance"), platform::Value("classic"));
    // 500 lies above the limit of 100 that reading applies, so the stored number can differ from
    // what the next read returns.
    EXPECT_EQ(defaults->objectForKey("BeamfanFrameRate"), platform::Value(std::int64_t { 500 }));
    EXPECT_EQ(defaults->objectForKey("BeamfanClassicStyle"), platform::Value(true));
    // Only three fields were changed above; the other five are written too, with their default
    // values.
    EXPECT_EQ(defaults->dictionaryRepresentation().size(), 8u);
}

TEST(BeamfanSettings, RainbowTuningTakesChannelsAndWidth)
{
    BeamfanSettings settings;
    settings.rainbowCount = 14;
    settings.rainbowWidth = 150;
    // The speed is changed but `expected` is not: it has no part in the tuning, unlike the count
    // and the width, where 150 percent becomes a factor of 1.5.
    settings.rainbowSpeed = 50;
    RainbowBeamfanTuning expected = RainbowBeamfanTuning::productionDefaults();
    expected.channels = 14;
    expected.width *= 1.5;
    EXPECT_EQ(settings.rainbowTuning(), expected);
}

TEST(RainbowBeamfanTuning, ValidationMakesEveryFieldSafe)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto channels = [](double c) {
        RainbowBeamfanTuning t;
        t.channels = c;
        return t.validated().channels;
    };
    EXPECT_EQ(channels(0.3), 1);
    EXPECT_EQ(channels(7.5), 8);
    EXPECT_EQ(channels(20), 14);
    // NaN fails every comparison, so a plain clamp would not reliably catch it; it has to be
    // replaced by the default of 7.
    EXPECT_EQ(channels(nan), 7);

    RainbowBeamfanTuning t;
    t.lifetime = std::numeric_limits<double>::infinity();
    t.travel = -1;
    t.fade = 25;
    // Each offset is repaired by itself: 0.5 is cut to 0.12, NaN becomes 0 and -0.01 stays. The
    // list is then filled with zeros to seven entries, and the ten entries further down are cut to
    // seven.
    t.hueOffsets = { 0.5, nan, -0.01 };
    const RainbowBeamfanTuning v = t.validated();
    EXPECT_EQ(v.lifetime, 6.708874339788732);
    EXPECT_EQ(v.travel, 0);
    EXPECT_EQ(v.fade, 2);
    EXPECT_EQ(v.hueOffsets, (std::vector<double> { 0.12, 0, -0.01, 0, 0, 0, 0 }));
    t.hueOffsets.assign(10, 0.01);
    EXPECT_EQ(t.validated().hueOffsets.size(), 7u);
}

TEST(RainbowBeamfanPalette, SpectrumHueStepsThroughThePaletteTheShortWay)
{
    // Validation guarantees seven offsets, which the indexing up to `hueOffsets[6]` below relies
    // on.
    const RainbowBeamfanTuning t = RainbowBeamfanTuning().validated();
    const auto& hues = RainbowBeamfanPalette::hues();
    for (double hue : hues) {
        EXPECT_GE(hue, 0);
        EXPECT_LT(hue, 1);
    }
    EXPECT_NEAR(RainbowBeamfanPalette::spectrumHue(0, t), RainbowBeamfanPalette::wrap(hues[0] + t.hueOffsets[0]), 1e-12);
    // The range 0 to 1 is divided into seven steps, one for each hue, so 1/7 lands on the second
    // hue and 1 comes back round to the first.
    EXPECT_NEAR(RainbowBeamfanPalette::spectrumHue(1.0 / 7, t), RainbowBeamfanPalette::wrap(hues[1] + t.hueOffsets[1]), 1e-9);
    EXPECT_NEAR(RainbowBeamfanPalette::spectrumHue(1, t), RainbowBeamfanPalette::spectrumHue(0, t), 1e-12);
    // From violet to red the hue never strays more than the short distance between them.
    const double violet = hues[6], red = hues[0];
    // Adding 0.5 before wrapping and taking it off afterwards gives the signed distance the short
    // way round. For example, from 0.8 to 0 the difference is -0.8; plus 0.5 is -0.3, which wraps
    // to 0.7, and minus 0.5 leaves 0.2.
    const double shortWay = std::fabs(RainbowBeamfanPalette::wrap(red - violet + 0.5) - 0.5);
    for (double f = 0; f <= 1; f += 0.05) {
        const double h = RainbowBeamfanPalette::spectrumHue((6 + f) / 7, t);
        // Violet's own offset is taken off so that the distance starts near 0 at `f` = 0. At the
        // red end red's offset still counts, which is part of what the slack of 0.02 allows for.
        const double fromViolet = std::fabs(RainbowBeamfanPalette::wrap(h - violet - t.hueOffsets[6] + 0.5) - 0.5);
        EXPECT_LE(fromViolet, shortWay + 0.02) << f;
    }
    EXPECT_EQ(RainbowBeamfanPalette::hueOfHex("#FF0000"), 0);
    // Green is a third of the way round the hue circle. This form also has no leading #,
    // lower-case digits and a fourth pair after the colour.
    EXPECT_NEAR(RainbowBeamfanPalette::hueOfHex("00FF00ff"), 1.0 / 3, 1e-12);
}

} // namespace
} // namespace hv::BeamfanSettingsTests
