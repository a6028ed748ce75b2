/*
 * Keeps two fixed tables that pair a name with a ready-made water setting, and turns a name into
 * its position in its table. Positions are what the callers keep, so reordering a table changes
 * which entry an index means.
 */
#include "Gallery/WaterChoices.h"

namespace gallery {

const std::vector<NamedFrequency>& waterFrequencies()
{
    using F = hv::HVWaterDropFrequency;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<NamedFrequency> choices = {
        { "random", F::randomInterval(1.2, 2.8) },
        { "clustered", F::clusteredRandomInterval(1.5, 3, 2, 4, 0.12, 0.3) },
        { "rate", F::dropsPerSecond(2) },
        { "ticks", F::legacyTickInterval(45) },
        { "disabled", F::disabled() },
    };
    return choices;
}

const std::vector<NamedRamp>& waterRamps()
{
    using R = hv::HVWaterColorRamp;
    static const std::vector<NamedRamp> choices = {
        { "vivid", R::vividRainbow() },
        { "classic", R::classicPurple() },
        { "pebblerun", R::pebblerunPurple() },
        { "towerstack", R::towerstackRainbow() },
        { "oilslick", R::oilslickRainbow() },
    };
    return choices;
}

std::optional<std::size_t> frequencyIndex(std::string_view name)
{
    // The match is exact: "rate" gives 2, while "Rate" gives nullopt.
    for (std::size_t i = 0; i < waterFrequencies().size(); ++i) {
        if (waterFrequencies()[i].name == name)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> rampIndex(std::string_view name)
{
    for (std::size_t i = 0; i < waterRamps().size(); ++i) {
        if (waterRamps()[i].name == name)
            return i;
    }
    return std::nullopt;
}

} // namespace gallery
