/*
 * Builds display rows for three effects, mostly from their definitions, so a changed range or
 * default there reaches the Settings tab without an edit here. The exceptions are Beamfan's
 * appearance and Tilesplit's interval, whose row values are written by hand.
 */
#include "AboutContent/Shared/OwnPanelControls.h"

#include "EffectDefinitions/BeamfanDefinition.h"
#include "EffectDefinitions/CellfallDefinition.h"
#include "EffectDefinitions/TilesplitDefinition.h"

namespace hv {

namespace {

    using Kind = HVControl::Kind;
    using Range = HVStoredValue::Range;

    // The suffix also steers formatting: "%" selects the percent formatter, and " steps" and "
    // FPS" are matched exactly, space included, to be translated.
    HVControl integer(const char* key, const char* title, Range range, std::int64_t initial, const char* suffix = "")
    {
        return HVControl(key, title, Kind::integer(range.lower, range.upper), initial, {}, false, 0, suffix);
    }

    HVControl toggle(const char* key, const char* title, bool initial)
    {
        // The initial number must equal one of the two stored numbers, because the tab compares it
        // with the off value to choose between "On" and "Off".
        return HVControl(key, title, Kind::toggle(0, 1), initial ? 1 : 0);
    }

} // namespace

std::vector<HVControl> beamfanAboutControls()
{
    using Definition = BeamfanDefinition;
    // Appearance starts at 1, "Rainbow", which has to agree with the fallback in BeamfanSettings'
    // reading constructor.
    return {
        HVControl("appearance", "Appearance", Kind::choice({ "Classic", "Rainbow" }), 1),
        integer("rainbowCount", "Beams", Definition::rainbowCountRange, Definition::rainbowCountDefault),
        integer("rainbowSpeed", "Speed (%)", Definition::rainbowPercentRange, Definition::rainbowPercentDefault, "%"),
        integer("rainbowWidth", "Width (%)", Definition::rainbowPercentRange, Definition::rainbowPercentDefault, "%"),
        integer("rate", "Frames per second", Definition::rateRange, Definition::rateDefault),
        integer("erase", "Frames before reset", Definition::eraseRange, Definition::eraseDefault),
        integer("count", "Beams (0 = random)", Definition::countRange, Definition::countDefault),
        toggle("classicStyle", "Classic crisp beams", Definition::classicDefault),
    };
}

std::vector<HVControl> cellfallAboutControls()
{
    using Definition = CellfallDefinition;
    // Without its leading space a suffix would miss the translation and stick to the number.
    return {
        integer("density", "Empty space", Definition::densityRange, Definition::densityDefault, "%"),
        integer("erase", "Steps before clearing", Definition::eraseRange, Definition::eraseDefault, " steps"),
        integer("rate", "Frames per second", Definition::rateRange, Definition::rateDefault, " FPS"),
        toggle("classicSize", "Classic tile size (26 points)", Definition::classicDefault),
    };
}

// The key "patternInterval" is matched by name when the line is made; renaming it here alone would
// put the placeholder range on the tab.
std::vector<HVControl> tilesplitAboutControls()
{
    // The interval's line is made from the definition's seconds; this row's
    // kind and initial value only hold its place.
    return {
        integer("patternInterval", "Time between patterns", Range { 0, 1 }, 0),
        toggle("classicScale", "Classic layout scale (20-point minimum)", TilesplitDefinition::classicDefault),
    };
}

} // namespace hv
