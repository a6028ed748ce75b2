/*
 * Measures the palette of named colours as it appears on screen, in light and dark, with and
 * without increased contrast. The colours are resolved for a ViewEnvironment, flattened over what
 * lies beneath them and compared by contrast ratio. The pairs table holds the lowest ratio
 * accepted for each foreground and background, and serves both the legibility test and the test
 * that increased contrast really raises the ratio. The remaining tests compare resolved colours
 * directly between environments.
 */
#include "Platform/Graphics/ColorContrast.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/ViewEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NamedColorTests {

using namespace platform;

namespace {

// The four looks: light and dark, each with and without increased contrast.
struct Look {
    const char* name;
    ViewEnvironment environment;
};

// The order is light, light with increased contrast, dark, dark with increased contrast; a setting
// not assigned here keeps its default.
std::vector<Look> looks()
{
    std::vector<Look> all;
    for (const bool dark : { false, true }) {
        for (const bool firm : { false, true }) {
            ViewEnvironment environment;
            environment.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
            environment.increaseContrast = firm;
            all.push_back({ dark ? (firm ? "dark, increased contrast" : "dark") : (firm ? "light, increased contrast" : "light"), environment });
        }
    }
    return all;
}

// The contrast ratio of a foreground on a background, both laid over the
// window's background as they are on screen.
double contrast(NamedColor foreground, NamedColor background, const ViewEnvironment& environment)
{
    // Colours may be translucent, and a ratio means little until they are flattened.
    // Half-transparent black on white, for example, shows as grey and contrasts far less than
    // black would. The background is therefore flattened onto the window first, and the foreground
    // then onto that result, which is also what it is measured against.
    const Color window = resolvedColor(NamedColor::windowBackground, environment);
    const Color under = composited(resolvedColor(background, environment), window);
    return contrastRatio(composited(resolvedColor(foreground, environment), under), under);
}

// minimum is the lowest ratio that passes, itself included; name identifies the pair in a failure
// message.
struct Pair {
    NamedColor foreground;
    NamedColor background;
    double minimum;
    const char* name;
};

// Text at 4.5:1 against what it is drawn on; marks a person must find at 3:1;
// disabled text faint by design but still there.
const Pair pairs[] = {
    { NamedColor::label, NamedColor::windowBackground, 4.5, "label on the window" },
    { NamedColor::label, NamedColor::controlBackground, 4.5, "label in a scroll view or field" },
    { NamedColor::label, NamedColor::popoverBackground, 4.5, "label in a popover" },
    { NamedColor::label, NamedColor::tooltipBackground, 4.5, "label in a tool tip" },
    { NamedColor::secondaryLabel, NamedColor::windowBackground, 4.5, "secondary label on the window" },
    { NamedColor::secondaryLabel, NamedColor::controlBackground, 4.5, "placeholder in a field" },
    { NamedColor::controlText, NamedColor::controlFace, 4.5, "a button's title" },
    { NamedColor::controlText, NamedColor::controlFacePressed, 4.5, "a pressed button's title" },
    { NamedColor::link, NamedColor::windowBackground, 4.5, "a link on the window" },
    { NamedColor::link, NamedColor::controlBackground, 4.5, "a link in a scroll view" },
    { NamedColor::selectedContentText, NamedColor::selectedContentBackground, 4.5, "the default button's title" },
    { NamedColor::scrollerKnob, NamedColor::windowBackground, 3, "the scroller's knob on the window" },
    { NamedColor::scrollerKnob, NamedColor::controlBackground, 3, "the scroller's knob in a scroll view" },
    { NamedColor::accent, NamedColor::windowBackground, 3, "the accent on the window" },
    { NamedColor::disabledControlText, NamedColor::controlFace, 2, "a disabled button's title" },
};

TEST(NamedColor, EveryTextAndMarkIsLegibleInEveryLook)
{
    // Four looks times fifteen pairs make sixty checks, so a changed colour has to hold up in each
    // look and not just the one it was tuned for.
    for (const auto& look : looks()) {
        // Adds the look to failure messages, which would otherwise name only the pair.
        SCOPED_TRACE(look.name);
        for (const auto& pair : pairs)
            EXPECT_GE(contrast(pair.foreground, pair.background, look.environment), pair.minimum) << pair.name;
    }
}

// Increased contrast moves text, marks and edges further from what lies
// under them.
TEST(NamedColor, IncreasedContrastIsFirmer)
{
    // Starts from a copy of the fifteen legibility pairs and adds five edges and tracks that have
    // no required ratio. Their minimum of 0 is a filler, as this test doesn't read it.
    std::vector<Pair> firmer(std::begin(pairs), std::end(pairs));
    firmer.push_back({ NamedColor::controlBorder, NamedColor::windowBackground, 0, "a control's edge" });
    firmer.push_back({ NamedColor::separator, NamedColor::windowBackground, 0, "a separator" });
    firmer.push_back({ NamedColor::controlTrack, NamedColor::windowBackground, 0, "a slider's track" });
    firmer.push_back({ NamedColor::focusRing, NamedColor::windowBackground, 0, "the focus ring" });
    firmer.push_back({ NamedColor::scrollerTrack, NamedColor::windowBackground, 0, "the scroller's track" });
    for (const auto scheme : { ColorScheme::light, ColorScheme::dark }) {
        ViewEnvironment plain;
        plain.colorScheme = scheme;
        // Copied from plain so that the two differ in contrast alone.
        ViewEnvironment firm = plain;
        firm.increaseContrast = true;
        // The comparison is strict: an equal ratio fails. Anyone adding a pair must leave room in
        // the plain look for the firmer one to exceed it.
        for (const auto& pair : firmer)
            EXPECT_GT(contrast(pair.foreground, pair.background, firm), contrast(pair.foreground, pair.background, plain))
                << pair.name << (scheme == ColorScheme::dark ? " in dark" : " in light");
    }
}

TEST(NamedColor, LightAndDarkDifferExceptTheTextOnTheSelection)
{
    // The light environment relies on the default scheme being light. If the default were dark,
    // both sides would resolve alike and the inequality checks below would fail.
    ViewEnvironment light;
    ViewEnvironment dark;
    dark.colorScheme = ColorScheme::dark;
    // A colour added to allNamedColors is covered without further work, but one meant to look the
    // same in both schemes needs its own exception here.
    for (const auto name : allNamedColors) {
        if (name == NamedColor::selectedContentText)
            EXPECT_EQ(resolvedColor(name, light), resolvedColor(name, dark));
        else
            EXPECT_NE(resolvedColor(name, light), resolvedColor(name, dark)) << static_cast<int>(name);
    }
}

TEST(NamedColor, ReducedTransparencyMakesTheBubblesOpaqueOnly)
{
    for (const auto& look : looks()) {
        SCOPED_TRACE(look.name);
        // A copy, so the unreduced environment of the same look stays available for comparison.
        ViewEnvironment reduced = look.environment;
        reduced.reduceTransparency = true;
        // The tool tip must lose its translucency entirely, whatever the look. The knob and the
        // shadow must resolve exactly as before, which keeps the setting from spreading to colours
        // that aren't backgrounds for text.
        EXPECT_EQ(resolvedColor(NamedColor::tooltipBackground, reduced).alpha(), 1);
        EXPECT_EQ(resolvedColor(NamedColor::scrollerKnob, reduced), resolvedColor(NamedColor::scrollerKnob, look.environment));
        EXPECT_EQ(resolvedColor(NamedColor::shadow, reduced), resolvedColor(NamedColor::shadow, look.environment));
    }
}

} // namespace

} // namespace NamedColorTests
