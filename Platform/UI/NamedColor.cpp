/*
 * Finds the colour of a role for a view's environment. makeTable fills one row of four looks per
 * name; resolvedColor picks the row by the name's enum value and the look by scheme and contrast,
 * then removes translucency where the environment asks and the row allows it. The table is
 * read-only once built, so lookups share it freely.
 */
#include "Platform/UI/NamedColor.h"

#include "Platform/UI/ViewEnvironment.h"

#include <cstddef>

namespace platform {

namespace {

// One name's colours in the four looks, and whether reducing transparency
// makes it opaque (the bubbles; knobs, lines and shadows stay see-through).
struct Looks {
    Color light;
    Color lightFirm;
    Color dark;
    Color darkFirm;
    bool opaqueWhenReducingTransparency = false;
};

// The arguments follow the field order of Looks, because the braces fill it by position; the
// opaque flag keeps its default of false.
Looks grey(double light, double lightFirm, double dark, double darkFirm)
{
    return { Color::grey(light), Color::grey(lightFirm), Color::grey(dark), Color::grey(darkFirm) };
}

// Black over light and white over dark, so just the strength differs between normal and firm
// looks.
Looks overlay(double lightAlpha, double lightFirmAlpha, double darkAlpha, double darkFirmAlpha)
{
    return { Color::black(lightAlpha), Color::black(lightFirmAlpha), Color::white(darkAlpha), Color::white(darkFirmAlpha) };
}

// Used for the accent, the selected background and, through its parts, the focus ring, so a change
// here moves all three.
Looks accentLooks()
{
    return { Color::rgb(0.0, 0.40, 0.85), Color::rgb(0.0, 0.30, 0.72), Color::rgb(0.03, 0.44, 0.91), Color::rgb(0.0, 0.42, 0.88) };
}

// Built once, in the order of the names. The greys and alphas are chosen so
// that every text colour keeps 4.5:1 against the backgrounds it is drawn on
// in each look (the table in the tests checks them).
std::array<Looks, allNamedColors.size()> makeTable()
{
    // The length comes from allNamedColors but the slot from the enum value, so a new name needs
    // an entry in that list as well as a set line here.
    std::array<Looks, allNamedColors.size()> table;
    auto set = [&](NamedColor name, Looks looks) { table[static_cast<std::size_t>(name)] = looks; };
    set(NamedColor::label, grey(0.1, 0, 0.92, 1));
    set(NamedColor::secondaryLabel, grey(0.4, 0.25, 0.66, 0.82));
    set(NamedColor::disabledControlText, grey(0.58, 0.45, 0.55, 0.66));
    set(NamedColor::windowBackground, grey(0.93, 0.93, 0.16, 0.1));
    set(NamedColor::controlBackground, grey(1, 1, 0.12, 0.06));
    set(NamedColor::controlFace, grey(1, 1, 0.32, 0.24));
    set(NamedColor::controlFacePressed, grey(0.84, 0.82, 0.4, 0.38));
    set(NamedColor::controlBorder, grey(0.62, 0.3, 0.45, 0.8));
    set(NamedColor::controlText, grey(0.1, 0, 0.92, 1));
    set(NamedColor::controlTrack, grey(0.78, 0.45, 0.36, 0.6));
    set(NamedColor::accent, accentLooks());
    set(NamedColor::selectedContentBackground, accentLooks());
    set(NamedColor::selectedContentText, grey(1, 1, 1, 1));
    // The ring is see-through in the two normal looks and takes the accent unchanged in the firm
    // ones.
    const Looks accent = accentLooks();
    set(NamedColor::focusRing, { accent.light.withAlpha(0.6), accent.lightFirm, accent.dark.withAlpha(0.7), accent.darkFirm });
    set(NamedColor::separator, overlay(0.12, 0.35, 0.15, 0.4));
    set(NamedColor::link, { Color::rgb(0.0, 0.36, 0.80), Color::rgb(0.0, 0.26, 0.64), Color::rgb(0.35, 0.65, 1.0), Color::rgb(0.55, 0.78, 1.0) });
    set(NamedColor::popoverBackground, grey(0.96, 1, 0.21, 0.12));
    set(NamedColor::tooltipBackground, { Color::grey(0.97, 0.94), Color::grey(1), Color::grey(0.2, 0.94), Color::grey(0.1), true });
    set(NamedColor::scrollerKnob, overlay(0.5, 0.65, 0.5, 0.7));
    set(NamedColor::scrollerTrack, overlay(0.05, 0.12, 0.07, 0.16));
    set(NamedColor::shadow, { Color::black(0.25), Color::black(0.35), Color::black(0.55), Color::black(0.7) });
    return table;
}

} // namespace

Color resolvedColor(NamedColor name, const ViewEnvironment& environment)
{
    // Built on the first call; the language makes other threads wait until that is done.
    static const auto table = makeTable();
    const std::size_t index = static_cast<std::size_t>(name);
    // A value outside the enum gives a clear colour instead of reading past the table; a negative
    // one wraps to a huge index and is caught too.
    if (index >= table.size())
        return Color::clear();
    const Looks& looks = table[index];
    const bool dark = environment.colorScheme == ColorScheme::dark;
    const bool firm = environment.increaseContrast;
    // The control border, for example, is grey 0.62 in plain light and 0.8 in dark with increased
    // contrast.
    const Color& color = dark ? (firm ? looks.darkFirm : looks.dark) : (firm ? looks.lightFirm : looks.light);
    // The tool tip's row is the one that sets the flag: its light 0.94 alpha becomes 1, while the
    // focus ring keeps its 0.6.
    if (environment.reduceTransparency && looks.opaqueWhenReducingTransparency)
        return color.withAlpha(1);
    return color;
}

} // namespace platform
